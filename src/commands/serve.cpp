#include <vector>

#include "build_config.hpp"
#include "commands/commands.hpp"
#include "commands/credential_env.hpp"
#include "commands/parallel_flag.hpp"
#include "credstore/store.hpp"
#include "mcpcore/register.hpp"
#include "mcpcore/tools/read_routes.hpp"
#include "mcpcore/writeroutes/write_routes.hpp"
#include "platform/mcp/stdio.hpp"

namespace ovmcp::commands {

cli::Command serveCmd(CredentialEnv env) {
  cli::Command c;
  c.use = "serve";
  c.shortHelp = "Run the stdio MCP server";
  c.longHelp =
      "Run the MCP server over stdio. Configure this command in your MCP client.\n\nBy default, only read-only API "
      "tools are exposed. Use --enable-writes to expose POST, PUT, PATCH, and DELETE tools.";
  c.flags = {cli::Flag::Switch("enable-writes", "Expose write-capable POST, PUT, PATCH, and DELETE tools"),
             parallelFlag("Run up to this many tool calls at the same time (1 to 16); their replies may then come "
                          "out of order, and a client's cancellation stops a running call",
                          "1")};
  // Everything that can fail happens before the first read of standard input, so a client
  // sees its child exit rather than a half-working server.
  c.action = [env = std::move(env)](cli::Invocation& inv) -> Result<void> {
    auto parallel = parallelCalls(inv);
    if (!parallel) return Fail(parallel.error());
    auto record = credstore::Load(*env.keyring);
    if (!record) return Fail(record.error());
    auto provider = auth::Provider(inv.ctx, *record, env.auth);
    if (!provider) return Fail(provider.error());
    auto server = mcpcore::NewServer(build::kVersion);

    const auto& readRoutes = mcpcore::tools::ReadRoutes();
    std::vector<mcpcore::Route> allRoutes;
    if (inv.Bool("enable-writes")) {
      const auto& writeRoutes = mcpcore::writeroutes::WriteRoutes();
      allRoutes.reserve(readRoutes.size() + writeRoutes.size());
      allRoutes.insert(allRoutes.end(), readRoutes.begin(), readRoutes.end());
      allRoutes.insert(allRoutes.end(), writeRoutes.begin(), writeRoutes.end());
    }
    const auto& routes = inv.Bool("enable-writes") ? allRoutes : readRoutes;
    if (auto ok = mcpcore::Register(server.get(), *provider, routes); !ok) return ok;

    return mcp::ServeStdio(*server, inv.ctx, inv.streams.in, inv.streams.out, inv.streams.err, {.parallel = *parallel});
  };
  return c;
}

cli::Command serveCmd() { return serveCmd(DefaultCredentialEnv()); }

}  // namespace ovmcp::commands
