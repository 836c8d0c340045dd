/*
 * Defines the install subcommand. Its help text and flags are built from the agent table, and its
 * action turns the parsed invocation into an install configuration before handing it to the
 * installer. readInstallRequest first reuses serve's own option parsing, so any flag value serve
 * would reject fails here too. It then copies the chosen serve settings into the config, lets
 * agentRequest complete it and checks the whole request. runInstall is reached only when all of
 * these steps have succeeded.
 */
#include "commands/agent_request.hpp"
#include "commands/commands.hpp"
#include "commands/serve_options.hpp"
#include "commands/tool_selection.hpp"
#include "install/agents.hpp"
#include "install/select.hpp"

namespace ovmcp::commands {

cli::Command installCmd() {
  cli::Command c;
  c.use = "install [agent]";
  c.shortHelp = "Install ov-mcp into a supported MCP client config";
  using install::IsDelegated, install::IsWorkspaceScoped, install::TakesScope;
  // Computed once because both the long help and the --global flag's help name the
  // workspace-scoped agents, joined with slashes.
  const std::string workspaceAgents = install::AgentNamesJoined(IsWorkspaceScoped, "/");
  std::string aliases;
  // Only agents with an alias add a line of the form "- alias -> name". When no agent has one, the
  // Aliases heading stands alone at the end of the help.
  for (const auto& agent : install::Agents()) {
    if (!agent.alias.empty()) aliases += "\n- " + std::string(agent.alias) + " -> " + std::string(agent.name);
  }
  c.longHelp =
      "Install ov-mcp into a supported MCP client config.\n"
      "\n"
      "Pass the target agent as a positional argument, e.g. `ov-mcp install claude`.\n"
      "Supported agents: " +
      install::AgentList() +
      "\n"
      "\n"
      "Where the config is written:\n"
      "- cursor:   <workspace>/.cursor/mcp.json   (or ~/.cursor/mcp.json with --global)\n"
      "- vscode:   <workspace>/.vscode/mcp.json   (or the VS Code user mcp.json with --global)\n"
      "- opencode: <workspace>/opencode.json[c]   (or ~/.config/opencode/opencode.json with --global)\n"
      "- copilot:  ~/.copilot/mcp-config.json   (or $COPILOT_HOME/mcp-config.json when set)\n"
      "- claude-desktop: claude_desktop_config.json (~/Library/Application Support/Claude on macOS,\n"
      "  %APPDATA%\\Claude on Windows, ~/.config/Claude on Linux)\n"
      "- " +
      install::AgentNamesWhere(IsDelegated, "and") +
      " delegate to their own CLIs\n"
      "\n"
      "<workspace> is the enclosing git repo root, else the current directory. Use --global\n"
      "(" +
      workspaceAgents +
      ") to install for all workspaces.\n"
      "\n"
      "For " +
      install::AgentNamesWhere(TakesScope, "and") +
      ", --scope (local | user | project) selects where the server is\n"
      "registered; without it the client picks its own default (local). Other agents\n"
      "manage their own config location and ignore --scope.\n"
      "\n"
      "Aliases:" +
      aliases;
  c.flags = {
      cli::Flag::Text("agent", "Deprecated: pass the agent as a positional argument instead").Hidden(),
      cli::Flag::Text("command", "Command path to install; defaults to the current ov-mcp executable"),
      cli::Flag::Switch("enable-writes", "Install a configuration that runs `serve --enable-writes`"),
      cli::Flag::Switch("force", "For " + install::AgentNamesJoined(IsDelegated, "/") +
                                     ": remove an entry of the same name first (the other "
                                     "agents replace it anyway)"),
      cli::Flag::Text("name", "Server name to register in the MCP client config (varnetis-NAME with --profile NAME)",
                      std::string(install::kDefaultServerName)),
      entryProfileFlag("Install a configuration that runs `serve --profile NAME`, with this profile's stored "
                       "credentials (`ov-mcp profiles` lists them)"),
      parallelFlag("Install a configuration that runs `serve --parallel=N` with this N " + parallelRange(), ""),
      maxResultTokensFlag("Install a configuration that runs `serve --max-result-tokens=N` with this N " +
                          resultTokensRange()),
      rateLimitWaitFlag("Install a configuration that runs `serve --rate-limit-wait=N` with this N " +
                        rateLimitWaitRange()),
      cli::Flag::Text("scope",
                      "For " + install::AgentNamesJoined(TakesScope, "/") +
                          " only: register the server in this scope (local, user, or project); defaults to the "
                          "client's own default (local)"),
      cli::Flag::Switch(
          "global", "For " + workspaceAgents + ": write to the agent's global config instead of the workspace root"),
  };
  // The toolset and tool selection flags are appended after the fixed ones, so they come last in
  // the flag list.
  for (auto& f : selectionFlags("Install a configuration that runs `serve --toolsets=...` with these toolsets "
                                "(comma-separated, repeatable; see `ov-mcp toolsets`)",
                                "Install a configuration that runs `serve --tools=...` with these tools "
                                "(comma-separated, repeatable)")) {
    c.flags.push_back(std::move(f));
  }
  // At most one positional argument, the agent, whose valid values are the agent table's names.
  c.maxArgs = 1;
  c.validArgs = install::AgentNames();
  c.action = [](cli::Invocation& inv) -> Result<void> {
    auto cfg = readInstallRequest(inv);
    if (!cfg) return Fail(cfg.error());
    return install::runInstall(std::move(*cfg));
  };
  return c;
}

Result<install::installConfig> readInstallRequest(cli::Invocation& inv) {
  // What serve would refuse fails before anything else, with serve's own error.
  auto options = readServeOptions(inv);
  if (!options) return Fail(options.error());
  install::installConfig flags;
  // An empty --command is passed on as is; the help says the installer then uses the current
  // executable.
  flags.command = inv.String("command");
  flags.enableWrites = options->enableWrites;
  flags.toolsets = std::move(options->selection.toolsets);
  flags.tools = std::move(options->selection.tools);
  flags.force = inv.Bool("force");
  // parallel is copied only when the flag was given, leaving the config's own value otherwise;
  // parallelCalls would report 1 for an absent flag, which would look like an explicit choice.
  if (inv.Has("parallel")) flags.parallel = options->parallel;
  flags.maxResultTokens = options->maxResultTokens;
  flags.rateLimitWait = options->rateLimitWait;
  // agentRequest builds the final request from the invocation and these settings. An error from
  // it, or from checkInstallRequest afterwards, is returned unchanged.
  auto cfg = agentRequest(inv, std::move(flags));
  if (!cfg) return Fail(cfg.error());
  if (auto checked = install::checkInstallRequest(*cfg); !checked) return Fail(checked.error());
  return cfg;
}

}  // namespace ovmcp::commands
