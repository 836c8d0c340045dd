/*
 * Defines the uninstall command. Its help text and flags are built from install's agent tables.
 * Its action reads the request, checks the server name, then hands the config to
 * install::runUninstall. readUninstallRequest insists on an agent before agentRequest runs, so a
 * bare `uninstall` fails with install's own message.
 */
#include "install/uninstall.hpp"
#include "commands/agent_request.hpp"
#include "commands/commands.hpp"
#include "install/agents.hpp"
#include "install/select.hpp"
#include "install/server_name.hpp"

namespace ovmcp::commands {

Result<install::installConfig> readUninstallRequest(cli::Invocation& inv) {
  // An agent may come from the single positional argument or from the hidden, deprecated --agent
  // flag. With neither, the error comes from install::requiresAgent.
  if (inv.args.empty() && inv.String("agent").empty()) return Fail(install::requiresAgent("uninstall"));
  auto cfg = agentRequest(inv, {});
  if (!cfg) return Fail(cfg.error());
  // The server name is checked here, so a bad name fails before runUninstall is reached.
  if (auto named = install::checkServerName(cfg->serverName); !named) return Fail(named.error());
  return cfg;
}

cli::Command uninstallCmd() {
  cli::Command c;
  c.use = "uninstall [agent]";
  c.shortHelp = "Remove ov-mcp from a supported MCP client config";
  using install::IsDelegated, install::IsWorkspaceScoped, install::TakesScope;
  // The agent names in the help text come from install's predicates. The text therefore follows
  // whichever agents are delegated, take a scope or are workspace scoped.
  c.longHelp =
      "Remove the server entry that `ov-mcp install` added, with the same agent, name and scope.\n"
      "\n"
      "Supported agents: " +
      install::AgentList() +
      "\n"
      "\n"
      "For agents with a config file only the entry of that name goes; every other byte of the\n"
      "file stays, and a missing file or entry is reported, not an error.\n" +
      install::AgentNamesWhere(IsDelegated, "and") +
      " remove it through their own CLIs.\n"
      "\n"
      "Examples:\n"
      "  ov-mcp uninstall cursor\n"
      "  ov-mcp uninstall vscode --global\n"
      "  ov-mcp uninstall cursor --profile eu\n"
      "  ov-mcp uninstall claude-code --scope user";
  // The --scope and --global help texts name their agents through the same predicates as the long
  // help.
  c.flags = {
      cli::Flag::Text("agent", "Deprecated: pass the agent as a positional argument instead").Hidden(),
      cli::Flag::Text("name", "Server name to remove from the MCP client config (varnetis-NAME with --profile NAME)",
                      std::string(install::kDefaultServerName)),
      entryProfileFlag("Remove the entry that `install --profile NAME` added"),
      cli::Flag::Text("scope", "For " + install::AgentNamesJoined(TakesScope, "/") +
                                   " only: remove the server from this scope (local, user, or project)"),
      cli::Flag::Switch("global", "For " + install::AgentNamesJoined(IsWorkspaceScoped, "/") +
                                      ": edit the agent's global config instead of the workspace root"),
  };
  // maxArgs and validArgs limit the positional argument to at most one of install::AgentNames().
  c.maxArgs = 1;
  c.validArgs = install::AgentNames();
  c.action = [](cli::Invocation& inv) -> Result<void> {
    auto cfg = readUninstallRequest(inv);
    if (!cfg) return Fail(cfg.error());
    return install::runUninstall(std::move(*cfg));
  };
  return c;
}

}  // namespace ovmcp::commands
