// What serve --max-result-tokens does to an API's body, on any bytes.
// Input: the `fields` argument, a line feed, the body.
// Properties: for a text without NUL, the scanner takes as JSON exactly what nlohmann reads;
// compacting keeps the value (and the result is JSON), and a text that is not JSON loses only
// white space; a page's records are whole values; projecting a record or a page gives JSON
// again; a cut result fits its budget as written and is a start of the text as written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.hpp"
#include "mcpcore/fields.hpp"
#include "mcpcore/page.hpp"
#include "mcpcore/result_budget.hpp"
#include "platform/json/raw.hpp"
#include "platform/text/utf8.hpp"

namespace {

using namespace ovmcp;
using fuzz::check;

const mcpcore::Route kRoute = [] {
  mcpcore::Route r;
  r.Method = "GET";
  r.Collection = true;
  r.Pagination = "cursor";
  r.QueryParams = {"filter", "limit"};
  return r;
}();

// nlohmann's strict reading, without exceptions. It stops at a NUL byte as at the end of the
// text, so a text that holds one is left out of the comparison.
bool strictJSON(std::string_view text, json::Value& out) {
  out = json::Value::parse(text, nullptr, false);
  return !out.is_discarded();
}

std::string withoutWhiteSpace(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto nl = input.find('\n');
  const std::string fieldsText(input.substr(0, nl));
  std::string body(nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1));

  const auto cut = mcpcore::cutToBudget(mcp::CallToolResult::Text(body), mcpcore::ResultBudget{500}, kRoute);
  check(cut.text.size() + cut.note.size() <= 2000 && utf8::Valid(cut.text) && utf8::Valid(cut.note) &&
        utf8::Sanitize(body).starts_with(cut.text));

  json::Value strict;
  const bool parsed = strictJSON(body, strict);
  const bool valid = json::raw::Valid(body);
  if (body.find('\0') == std::string::npos) check(valid == parsed);
  std::string compacted = body;
  check(json::raw::CompactValid(compacted) == valid);
  if (!valid) {
    if (!body.starts_with("\xEF\xBB\xBF")) check(withoutWhiteSpace(compacted) == withoutWhiteSpace(body));
    return 0;
  }
  body = std::move(compacted);
  check(json::raw::Valid(body));
  json::Value again;
  if (parsed) check(strictJSON(body, again) && again == strict);

  auto page = mcpcore::findPage(body, "results");
  if (page) {
    std::size_t at = page->arrayBegin + 1;
    for (std::size_t bytes : page->records) {
      check(json::raw::Valid(std::string_view(body).substr(at, bytes)));
      at += bytes + 1;
    }
  }
  auto fields = mcpcore::readFields({{"fields", fieldsText}});
  if (fields && *fields) {
    std::string projected;
    json::raw::Project(body, **fields, projected);
    check(json::raw::Valid(projected));
    if (page) {
      const auto projectedPage = mcpcore::projectPage(body, *page, **fields);
      check(json::raw::Valid(body) && projectedPage.records.size() == page->records.size());
    }
  }
  return 0;
}
