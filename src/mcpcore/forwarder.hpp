#pragma once
// The handler behind every tool. Without a result budget one tool call becomes exactly one HTTP
// request; with one, a list page too large for it is asked for once more with fewer records
// (fitting.hpp).
#include <atomic>
#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <variant>

#include "mcpcore/call_target.hpp"
#include "mcpcore/logger.hpp"
#include "mcpcore/rate_limit.hpp"
#include "mcpcore/result_budget.hpp"
#include "mcpcore/route.hpp"
#include "platform/http/url.hpp"
#include "platform/json/json.hpp"
#include "platform/mcp/server.hpp"

namespace ovmcp::mcpcore {

// Why a step of a tool call stopped: an error result for the agent, or a handler error (which
// the server answers with JSON-RPC error -32603).
using Stop = std::variant<mcp::CallToolResult, Error>;

class forwarder {
 public:
  // With a budget, every result fits it (result_budget.hpp); without, results are the bodies.
  forwarder(Route route, AuthProvider provider, Logger logger, std::chrono::milliseconds timeout, bool readOnly,
            ResultBudget budget = {}, std::shared_ptr<RateLimiter> rateLimiter = nullptr);

  // The tool's handler.
  Result<mcp::CallToolResult> handle(const Context& ctx, const mcp::CallToolRequest& request) const;

  // The HTTP request for url and body, with "Accept" and, for routes with a body, "Content-Type".
  Result<http::Request> newRequest(const Context& ctx, const http::URL& url,
                                   const std::optional<std::string>& body) const;

  // Sends the request through transport within the time limit, and within the call's rate-limit
  // allowance when there is one, and shapes the response.
  Result<mcp::CallToolResult> doRequest(const Context& ctx, const http::URL& url,
                                        const std::optional<std::string>& body,
                                        const std::shared_ptr<http::Transport>& transport,
                                        RateLimitedCall* allowance) const;

  const Route& route() const { return route_; }

 private:
  Route route_;
  AuthProvider provider_;
  Logger logger_;
  std::chrono::milliseconds timeout_;
  bool readOnly_;
  ResultBudget budget_;
  std::shared_ptr<RateLimiter> rateLimiter_;  // set when limited answers are waited out
  // The page size that last made this tool's page fit, for later calls that set none.
  mutable std::atomic<std::size_t> fittedPageSize_{0};
};

// The route's path with every placeholder filled from the arguments (an object), each value
// trimmed and escaped as one path segment; or the missing-parameter error result.
std::expected<std::string, mcp::CallToolResult> bindPath(const json::Value& arguments, const Route& route);

// Sets url's query string from the route's query arguments, names in byte order.
void bindQuery(const json::Value& arguments, http::URL& url, const Route& route);

// The JSON body from the `body` argument (none for routes without a body), or why not.
std::expected<std::optional<std::string>, Stop> bindBody(const json::Value& arguments, const Route& route);

}  // namespace ovmcp::mcpcore
