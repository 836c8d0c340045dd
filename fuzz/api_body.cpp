// What serve --max-result-tokens does to an API's body, on any bytes.
// Input: the `fields` argument, a line feed, the body.
// Properties: whatever nlohmann reads as JSON the scanner takes as JSON; compacting keeps the
// value (and the result is JSON); a page's records are whole values; projecting a record or a
// page gives JSON again; a cut result fits its budget and is a start of the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.hpp"
#include "mcpcore/fields.hpp"
#include "mcpcore/page.hpp"
#include "mcpcore/result_budget.hpp"
#include "platform/json/raw.hpp"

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
  if (text.find('\0') != std::string_view::npos) return false;
  out = json::Value::parse(text, nullptr, false);
  return !out.is_discarded();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto nl = input.find('\n');
  const std::string fieldsText(input.substr(0, nl));
  std::string body(nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1));

  const auto cut = mcpcore::cutToBudget(mcp::CallToolResult::Text(body), mcpcore::ResultBudget{500}, kRoute);
  check(cut.text.size() + cut.note.size() <= 2000 && body.starts_with(cut.text));

  json::Value strict;
  const bool parsed = strictJSON(body, strict);
  if (!json::raw::Valid(body)) {
    check(!parsed);
    return 0;
  }
  json::raw::Compact(body);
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
