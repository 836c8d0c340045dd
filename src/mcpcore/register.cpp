/*
 * Creates the MCP server and turns each route into a tool served by its own forwarder, using
 * settings gathered from RegisterOption functions. Register applies the options in order, so a
 * later option of the same kind overrides an earlier one. It then adds one tool per route and
 * finally one tool per alias, each alias looked up by its target route's name. Read-only mode
 * filters both passes, so an alias whose target is a write route fails as an unknown tool.
 */
#include "mcpcore/register.hpp"

#include "mcpcore/fields.hpp"
#include "mcpcore/forwarder.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::mcpcore {
namespace {

Result<void> addTool(mcp::Server& server, std::string_view aliasName, const Route& route, const AuthProvider& provider,
                     const registerOptions& o) {
  // The handler lambda holds its own copy of `f`, which keeps the forwarder alive for as long as
  // the server keeps the handler.
  auto f = std::make_shared<const forwarder>(route, provider, o.logger, o.timeout, o.readOnly, o.resultBudget);
  // The `fields` argument is offered only when the result budget converts to true.
  return server.AddTool(annotateTool(aliasName, route, static_cast<bool>(o.resultBudget)),
                        [f](const Context& ctx, const mcp::CallToolRequest& req) { return f->handle(ctx, req); });
}

}  // namespace

RegisterOption WithLogger(Logger logger) {
  return [logger = std::move(logger)](registerOptions& o) { o.logger = logger; };
}
RegisterOption WithAliases(std::map<std::string, std::string> aliases) {
  return [aliases = std::move(aliases)](registerOptions& o) { o.aliases = aliases; };
}
RegisterOption WithTimeout(std::chrono::milliseconds timeout) {
  return [timeout](registerOptions& o) { o.timeout = timeout; };
}
RegisterOption WithReadOnly(bool readOnly) {
  return [readOnly](registerOptions& o) { o.readOnly = readOnly; };
}
RegisterOption WithResultBudget(ResultBudget budget) {
  return [budget](registerOptions& o) { o.resultBudget = budget; };
}

std::unique_ptr<mcp::Server> NewServer(std::string_view version) {
  return std::make_unique<mcp::Server>(kServerName, std::string(version));
}

mcp::Tool annotateTool(std::string_view aliasName, const Route& route, bool fields) {
  mcp::Tool tool = route.NewTool();
  // An empty alias name keeps the route's own tool name.
  if (!aliasName.empty()) tool.name = std::string(aliasName);
  // The schema gains `fields` only when a budget is set and the route returns records.
  if (fields && returnsRecords(route)) tool.rawInputSchema = withFieldsProperty(tool.rawInputSchema);
  tool.annotations.readOnlyHint = route.ReadOnlyHint;
  tool.annotations.destructiveHint = route.DestructiveHint;
  // Set to true for every route, whatever the route says.
  tool.annotations.openWorldHint = true;
  return tool;
}

Result<void> Register(mcp::Server* server, const AuthProvider& provider, const std::vector<Route>& routes,
                      const std::vector<RegisterOption>& options) {
  if (server == nullptr) return Fail("mcpcore: nil server");
  if (!provider) return Fail("mcpcore: nil auth provider");
  registerOptions opts;
  for (const auto& apply : options) {
    // Empty functions in the option list are skipped instead of called.
    if (apply) apply(opts);
  }
  for (const Route& route : routes) {
    // In read-only mode, write routes are left out silently rather than refused.
    if (opts.readOnly && !route.ReadOnlyHint) continue;
    // Stops at the first failure; tools added before it stay on the server.
    if (auto added = addTool(*server, "", route, provider, opts); !added) return added;
  }
  return registerAliases(*server, provider, routes, opts);
}

Result<void> registerAliases(mcp::Server& server, const AuthProvider& provider, const std::vector<Route>& routes,
                             const registerOptions& options) {
  if (options.aliases.empty()) return {};
  std::map<std::string, const Route*> byName;
  for (const Route& route : routes) {
    if (options.readOnly && !route.ReadOnlyHint) continue;
    // The pointers point into `routes`, so they stay valid only for this call.
    byName[route.Name] = &route;  // a later route of the same name wins
  }
  // The map iterates in alias-name order, so alias tools are added alphabetically, not in the
  // order the caller listed them.
  for (const auto& [alias, target] : options.aliases) {
    const auto it = byName.find(target);
    if (it == byName.end()) return Fail("mcpcore: alias " + Quote(alias) + " targets unknown tool " + Quote(target));
    if (auto added = addTool(server, alias, *it->second, provider, options); !added) return added;
  }
  return {};
}

}  // namespace ovmcp::mcpcore
