#include "build_config.hpp"
#include "commands/commands.hpp"
#include "commands/credential_deps.hpp"
#include "commands/profile_flag.hpp"
#include "commands/serve_options.hpp"
#include "commands/tool_selection.hpp"
#include "credstore/environment.hpp"
#include "mcpcore/register.hpp"
#include "platform/mcp/stdio.hpp"

namespace ovmcp::commands {

cli::Command serveCmd(CredentialDeps deps) {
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
      parallelFlag("Run up to this many tool calls at the same time " + parallelRange() +
                       "; their replies may then come out of order, and a client's cancellation stops a running call",
                   "1"));
  c.flags.push_back(maxResultTokensFlag(
      "Hold each tool result to about this many tokens " + resultTokensRange() +
      ", counted as 4 bytes each: a list page "
      "too large is asked for again with fewer records, anything else too large is cut with a note, JSON comes "
      "compact, and the tools that return records take a `fields` argument"));
  c.flags.push_back(rateLimitWaitFlag(
      "Wait out the API's rate limit for up to this many seconds per tool call " + rateLimitWaitRange() +
      ": a 429 (or a 503 to a GET) is sent again when the API allows, at most 4 requests per call, and no "
      "request of the server leaves before a time the API named"));
  c.flags.push_back(profileFlag("Use this named profile's stored credentials alone (`ov-mcp profiles` lists them)",
                                [store = deps.keyring] { return store; }));
  c.environment = CredentialVariables();
  c.environment.push_back(profileVariable());
  // Everything that can fail happens before the first read of standard input, so a client
  // sees its child exit rather than a half-working server. A bad tool choice fails first of
  // all: it is a mistake in the command line itself.
  c.action = [deps = std::move(deps)](cli::Invocation& inv) -> Result<void> {
    auto options = readServeOptions(inv);
    if (!options) return Fail(options.error());
    auto profile = chosenProfile(options->profile, deps.lookupEnv);
    if (!profile) return Fail(profile.error());
    auto loaded = credstore::LoadFromEnvironmentOrStore(*deps.keyring, deps.lookupEnv, *profile);
    if (!loaded) return Fail(loaded.error());
    auth::Options authOptions = deps.auth;
    // A call that is cancelled, or stopped by a signal, need not wait for a token request, in
    // either mode: serving's end reaches the calls, not the provider's Context.
    authOptions.waiting = oauth2::Waiting::UntilCallerEnds;
    auto provider = auth::Provider(inv.ctx, loaded->record, authOptions);
    if (!provider) return Fail(provider.error());
    auto server = mcpcore::NewServer(build::kVersion);

    // Without a selection: the read routes, or all routes with writes, in table order.
    const auto routes = mcpcore::toolsets::SelectRoutes(options->selection, options->enableWrites);
    std::shared_ptr<mcpcore::RateLimiter> limiter;  // one for the whole server
    if (options->rateLimitWait > 0) {
      limiter = std::make_shared<mcpcore::RateLimiter>(std::chrono::seconds(options->rateLimitWait));
    }
    if (auto ok = mcpcore::Register(server.get(), *provider, routes,
                                    {mcpcore::WithResultBudget(mcpcore::ResultBudget{options->maxResultTokens}),
                                     mcpcore::WithRateLimiter(limiter)});
        !ok) {
      return ok;
    }

    return mcp::ServeStdio(*server, inv.ctx, inv.streams.in, inv.streams.out, inv.streams.err,
                           {.parallel = options->parallel});
  };
  return c;
}

cli::Command serveCmd() { return serveCmd(DefaultCredentialDeps()); }

}  // namespace ovmcp::commands
