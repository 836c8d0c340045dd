#pragma once
// The gateway's public face: create the MCP server and register routes as tools (serve.cpp
// shows the whole sequence).
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mcpcore/call_target.hpp"
#include "mcpcore/logger.hpp"
#include "mcpcore/result_budget.hpp"
#include "mcpcore/route.hpp"
#include "platform/mcp/server.hpp"
#include "platform/sys/context.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::mcpcore {

struct registerOptions {
  Logger logger;                               // absent by default
  std::map<std::string, std::string> aliases;  // alias name -> target tool name
  std::chrono::milliseconds timeout{30000};    // overall limit of each API request
  bool readOnly = false;                       // register read routes (ReadOnlyHint) only; refuse others
  ResultBudget resultBudget;                   // hold every result to it; tools get `fields`
};

using RegisterOption = std::function<void(registerOptions&)>;

RegisterOption WithLogger(Logger logger);
RegisterOption WithAliases(std::map<std::string, std::string> aliases);
RegisterOption WithTimeout(std::chrono::milliseconds timeout);
RegisterOption WithReadOnly(bool readOnly);
RegisterOption WithResultBudget(ResultBudget budget);

inline constexpr const char* kServerName = "Kestrova Varnetis (formerly Corvella)";

// The MCP server named kServerName with the given version, declaring the tools capability.
std::unique_ptr<mcp::Server> NewServer(std::string_view version);

// Registers one tool per route (in order), each served by its own forwarder, then the aliases.
// Errors: "mcpcore: nil server", "mcpcore: nil auth provider", and
// "mcpcore: alias %q targets unknown tool %q" (tools added before it stay registered).
// The route list is copied, never changed.
Result<void> Register(mcp::Server* server, const AuthProvider& provider, const std::vector<Route>& routes,
                      const std::vector<RegisterOption>& options = {});

// The route's tool record, renamed to aliasName unless that is empty, with the annotations
// readOnlyHint and destructiveHint from the route and openWorldHint true; with `fields`, a tool
// that returns records takes the `fields` argument.
mcp::Tool annotateTool(std::string_view aliasName, const Route& route, bool fields = false);

// Register's last step: adds one tool per alias.
Result<void> registerAliases(mcp::Server& server, const AuthProvider& provider, const std::vector<Route>& routes,
                             const registerOptions& options);

}  // namespace ovmcp::mcpcore
