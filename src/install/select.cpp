#include "install/select.hpp"

#include "install/delegate.hpp"
#include "install/file_agents.hpp"
#include "platform/sys/env.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::install {

const std::string_view kSupportedAgents =
    "cursor, vscode, claude-desktop (or claude), claude-code, codex, copilot, factory-droid (or factory), opencode";

Result<std::string> resolveInstallAgent(const std::vector<std::string>& args, std::string_view agentFlag) {
  // Compared as typed, before aliases: "claude" and "claude-desktop" disagree.
  if (args.size() == 1 && !agentFlag.empty() && agentFlag != args[0]) {
    return Fail("specify the agent once: positional " + quote(args[0]) + " and --agent " + quote(agentFlag) +
                " disagree");
  }
  std::string agent = args.empty() ? std::string(agentFlag) : args[0];
  if (agent.empty()) return Fail("install requires a target agent.\nSupported agents: " + std::string(kSupportedAgents));
  return agent;
}

std::string canonicalAgent(std::string_view agent) {
  if (agent == "claude") return "claude-desktop";
  if (agent == "factory") return "factory-droid";
  return std::string(agent);
}

Result<void> validateScope(std::string_view agent, std::string_view scope) {
  if (scope.empty()) return {};
  if (scope != "local" && scope != "user" && scope != "project") {
    return Fail("invalid --scope " + quote(scope) + ": must be local, user, or project");
  }
  if (agent != "claude-code") return Fail("--scope is only supported with --agent claude-code, not " + quote(agent));
  return {};
}

Result<void> validateGlobal(std::string_view agent, bool global) {
  if (global && agent != "cursor" && agent != "vscode" && agent != "opencode") {
    return Fail("--global is only supported for cursor, vscode, or opencode, not " + quote(agent));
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
  if (cfg.serverName.empty()) cfg.serverName = "varnetis";
  if (cfg.command.empty()) {
    auto exe = sys::Executable();
    if (!exe) return Wrap("resolve current executable: ", exe.error());
    cfg.command = *exe;
  }
  return cfg;
}

Result<void> runInstall(installConfig cfg) {
  cfg.out = &outStream(cfg);
  cfg.err = &errStream(cfg);
  const std::string& agent = cfg.agent;
  if (agent == "cursor") return installCursor(cfg);
  if (agent == "vscode") return installVSCode(cfg);
  if (agent == "copilot") return installCopilot(cfg);
  if (agent == "opencode") return installOpenCode(cfg);
  if (agent == "claude-desktop") return installClaudeDesktop(cfg);
  if (const auto inv = delegatedInvocation(cfg); inv.delegated) return delegateInstall(inv.program, inv.args, cfg);
  return Fail("unsupported agent " + quote(agent));
}

}  // namespace ovmcp::install
