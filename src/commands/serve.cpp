#include "build_config.hpp"
#include "commands/commands.hpp"
#include "commands/credential_env.hpp"
#include "commands/parallel_flag.hpp"
#include "commands/tool_selection.hpp"
#include "credstore/environment.hpp"
#include "mcpcore/register.hpp"
#include "platform/mcp/stdio.hpp"

namespace ovmcp::commands {

cli::Command serveCmd(CredentialEnv env) {
  cli::Command c;
  c.use = "serve";
  c.shortHelp = "Run the stdio MCP server";
  c.longHelp =
      "Run the MCP server over stdio. Configure this command in your MCP client.\n\nBy default, only read-only API "
      "tools are exposed. Use --enable-writes to expose POST, PUT, PATCH, and DELETE tools.";
  c.flags = {cli::Flag::Switch("enable-writes", "Expose write-capable POST, PUT, PATCH, and DELETE tools")};
  for (auto& f : selectionFlags("Expose only the tools of these toolsets (comma-separated, repeatable; all: every "
                                "toolset; `ov-mcp toolsets` lists them)",
                                "Expose only these tools, besides those of --toolsets (comma-separated, repeatable; "
                                "names as in tools/list)")) {
    c.flags.push_back(std::move(f));
  }
  c.flags.push_back(
      parallelFlag("Run up to this many tool calls at the same time (1 to 16); their replies may then "
                   "come out of order, and a client's cancellation stops a running call",
                   "1"));
  c.environment = CredentialVariables();
  // Everything that can fail happens before the first read of standard input, so a client
  // sees its child exit rather than a half-working server. A bad tool choice fails first of
  // all: it is a mistake in the command line itself.
  c.action = [env = std::move(env)](cli::Invocation& inv) -> Result<void> {
    auto selection = readSelection(inv);
    if (!selection) return Fail(selection.error());
    auto parallel = parallelCalls(inv);
    if (!parallel) return Fail(parallel.error());
    auto loaded = credstore::LoadFromEnvironmentOrStore(*env.keyring, env.lookupEnv);
    if (!loaded) return Fail(loaded.error());
    auth::Options authOptions = env.auth;
    // A call that is cancelled, or stopped by a signal, need not wait for a token request.
    if (*parallel > 1) authOptions.waiting = oauth2::Waiting::UntilCallerEnds;
    auto provider = auth::Provider(inv.ctx, loaded->record, authOptions);
    if (!provider) return Fail(provider.error());
    auto server = mcpcore::NewServer(build::kVersion);

    // Without a selection: the read routes, or all routes with writes, in table order.
    const auto routes = mcpcore::toolsets::SelectRoutes(*selection, inv.Bool("enable-writes"));
    if (auto ok = mcpcore::Register(server.get(), *provider, routes); !ok) return ok;

    return mcp::ServeStdio(*server, inv.ctx, inv.streams.in, inv.streams.out, inv.streams.err, {.parallel = *parallel});
  };
  return c;
}

cli::Command serveCmd() { return serveCmd(DefaultCredentialEnv()); }

}  // namespace ovmcp::commands
