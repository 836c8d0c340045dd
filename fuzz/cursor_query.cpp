// The paging cursor and the binding of arguments into the request URL, on any text.
// Input: the `after` argument, a line feed, the `q` argument, a line feed, the path argument.
// Properties: the query string decodes back to exactly the values bound (the cursor as
// extracted); the bound URL's text parses back to the same path and query.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.hpp"
#include "mcpcore/forwarder.hpp"
#include "mcpcore/response.hpp"
#include "mcpcore/tools/read_routes.hpp"
#include "platform/http/url.hpp"
#include "platform/json/json.hpp"

namespace {

using namespace ovmcp;
using fuzz::check;

const mcpcore::Route& route(std::string_view name) {
  for (const auto& r : mcpcore::tools::ReadRoutes()) {
    if (r.Name == name) return r;
  }
  std::abort();
}

std::string_view nextField(std::string_view& rest) {
  const auto nl = rest.find('\n');
  const std::string_view field = rest.substr(0, nl);
  rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string after(nextField(rest));
  const std::string q(nextField(rest));
  const std::string id(rest);

  // The tools see strings as JSON decoded them: invalid UTF-8 has become U+FFFD by then.
  const auto args = json::Parse(json::EncodeCompact({{"after", after}, {"q", q}, {"appId", id}}));
  check(args.has_value());
  const std::string cursor = mcpcore::extractCursor((*args)["after"].get<std::string>());
  const std::string query = (*args)["q"].get<std::string>();

  static const mcpcore::Route& list = route("ApplicationsListUsers");
  auto path = mcpcore::bindPath(*args, list);
  if (!path) return 0;  // a blank id: the missing-parameter result
  auto url = http::ParseURL("https://api.example.test");
  check(url.has_value());
  check(url->SetEscapedPath(*path).has_value());
  mcpcore::bindQuery(*args, *url, list);

  const auto boundAfter = http::QueryValue(url->rawQuery, "after");
  check(cursor.empty() ? !boundAfter : boundAfter == cursor);
  const auto boundQ = http::QueryValue(url->rawQuery, "q");
  check(query.empty() ? !boundQ : boundQ == query);

  const auto back = http::ParseURL(url->String());
  check(back.has_value() && back->rawQuery == url->rawQuery && back->EscapedPath() == url->EscapedPath());
  return 0;
}
