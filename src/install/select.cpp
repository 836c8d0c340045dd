/*
 * Turns the command line into an installConfig and hands it to the right installer. prepareInstall
 * checks the argument count and resolves the agent from the positional argument or --agent. It
 * then maps aliases to canonical names, validates --scope and --global against the agent's row,
 * and fills in the default server name and command. runInstall re-checks the name and command
 * path, stores the output streams in cfg, and dispatches to the file-agent installer or to the
 * agent's own CLI. Each step stops at its first failure.
 */
#include "install/select.hpp"

#include "install/agents.hpp"
#include "install/delegate.hpp"
#include "install/file_agents.hpp"
#include "install/server_name.hpp"
#include "platform/sys/env.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::install {

Error requiresAgent(std::string_view command) {
  return Error(std::string(command) + " requires a target agent.\nSupported agents: " + AgentList());
}

Result<std::string> resolveInstallAgent(const std::vector<std::string>& args, std::string_view agentFlag) {
  // Compared as typed, before aliases: "claude" and "claude-desktop" disagree.
  if (args.size() == 1 && !agentFlag.empty() && agentFlag != args[0]) {
    return Fail("specify the agent once: positional " + Quote(args[0]) + " and --agent " + Quote(agentFlag) +
                " disagree");
  }
  // When the two are given they are equal by now, so the positional argument is taken.
  std::string agent = args.empty() ? std::string(agentFlag) : args[0];
  if (agent.empty()) return Fail(requiresAgent("install"));
  return agent;
}

std::string canonicalAgent(std::string_view agent) {
  const Agent* a = FindAgent(agent);
  // An unknown name passes unchanged; validateScope, validateGlobal or runInstall then refuse it.
  return std::string(a != nullptr ? a->name : agent);
}

Result<void> validateScope(std::string_view agent, std::string_view scope) {
  // An empty scope means no --scope was given, which every agent accepts.
  if (scope.empty()) return {};
  if (scope != "local" && scope != "user" && scope != "project") {
    return Fail("invalid --scope " + Quote(scope) + ": must be local, user, or project");
  }
  const Agent* a = FindAgent(agent);
  if (a == nullptr || !a->takesScope) {
    return Fail("--scope is only supported with --agent " +
                AgentNamesWhere([](const Agent& x) { return x.takesScope; }) + ", not " + Quote(agent));
  }
  return {};
}

Result<void> validateGlobal(std::string_view agent, bool global) {
  const Agent* a = FindAgent(agent);
  // With global false this always passes, even for an unknown agent.
  if (global && (a == nullptr || !a->workspaceScope)) {
    return Fail("--global is only supported for " + AgentNamesWhere([](const Agent& x) { return x.workspaceScope; }) +
                ", not " + Quote(agent));
  }
  return {};
}

Result<installConfig> prepareInstall(const std::vector<std::string>& args, std::string_view agentFlag,
                                     installConfig cfg) {
  if (args.size() > 1) {
    return Fail("accepts at most 1 arg(s), received " + std::to_string(args.size()));
  }
  auto agent = resolveInstallAgent(args, agentFlag);
  if (!agent) return Fail(agent.error());
  cfg.agent = canonicalAgent(*agent);
  if (auto ok = validateScope(cfg.agent, cfg.scope); !ok) return Fail(ok.error());
  if (auto ok = validateGlobal(cfg.agent, cfg.global); !ok) return Fail(ok.error());
  if (cfg.serverName.empty()) cfg.serverName = defaultServerName(cfg.profile);
  // The default command is the executable path as returned, not resolved through links.
  if (cfg.command.empty()) {
    auto exe = sys::Executable();
    if (!exe) return Wrap("resolve current executable: ", exe.error());
    cfg.command = *exe;
  }
  return cfg;
}

Result<void> checkInstallRequest(const installConfig& cfg) {
  if (auto named = checkServerName(cfg.serverName); !named) return named;
  return checkCommandPath(cfg.command);
}

Result<void> runInstall(installConfig cfg) {
  if (auto checked = checkInstallRequest(cfg); !checked) return checked;
  // Installers write through cfg from here on.
  cfg.out = &outStream(cfg);
  cfg.err = &errStream(cfg);
  const Agent* agent = FindAgent(cfg.agent);
  if (agent == nullptr) return Fail("unsupported agent " + Quote(cfg.agent));
  if (!agent->delegated()) return installFileAgent(*agent, cfg);
  return delegateInstall(*agent, cfg);
}

}  // namespace ovmcp::install
