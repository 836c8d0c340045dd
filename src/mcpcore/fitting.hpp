#pragma once
// A tool call whose result is held to the budget (serve --max-result-tokens). List pages are
// fitted by the API, not cut: a page too large is asked for again with as many records as the
// first reply shows will fit, so the agent gets a page the API sent, with a next link that is
// right. Anything else too large is cut.
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>

#include "mcpcore/result_budget.hpp"
#include "mcpcore/route.hpp"
#include "platform/http/url.hpp"
#include "platform/json/json.hpp"
#include "platform/json/raw.hpp"
#include "platform/mcp/server.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::mcpcore {

// Sends the call's request to `url` and makes the tool result of the response.
using SendRequest = std::function<Result<mcp::CallToolResult>(const http::URL& url)>;

// What a call held to the budget needs besides its request.
struct BudgetedCall {
  const Route& route;
  ResultBudget budget;
  const json::Value& arguments;                   // an object
  const std::optional<json::raw::Paths>& fields;  // the `fields` argument, for routes that return records
  // The page size that last made this tool's page fit, kept across calls for those that set
  // none; zero when there is none yet.
  std::atomic<std::size_t>& fittedPageSize;
};

// The call's result within the budget: the JSON body compacted and projected onto `fields`, a
// list page too large asked for again (at most once) with fewer records, anything else too
// large cut. `url` is the request's URL, its query made from the arguments.
Result<mcp::CallToolResult> FitToBudget(const BudgetedCall& call, http::URL url, const SendRequest& send);

}  // namespace ovmcp::mcpcore
