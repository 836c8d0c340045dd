#pragma once
// Choosing the agent and checking the request before anything is printed or written.
#include <string>
#include <string_view>
#include <vector>

#include "install/config.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::install {

// "<command> requires a target agent." and the supported agents: what install and uninstall say
// when no agent is named.
Error requiresAgent(std::string_view command);

// The agent named by the positional argument or --agent (they must agree when both are given).
Result<std::string> resolveInstallAgent(const std::vector<std::string>& args, std::string_view agentFlag);

// An alias's canonical name ("claude" -> "claude-desktop"); any other name unchanged.
std::string canonicalAgent(std::string_view agent);

// --scope is local, user or project, and only for the agents that take it.
Result<void> validateScope(std::string_view agent, std::string_view scope);

// --global is only for the agents with a workspace config.
Result<void> validateGlobal(std::string_view agent, bool global);

// The whole check of the command line, in order: argument count, agent, alias, scope, global,
// then the defaults of the server name and of the command (the running executable). `flags`
// carries the flag values; the result is the request ready for runInstall.
Result<installConfig> prepareInstall(const std::vector<std::string>& args, std::string_view agentFlag,
                                     installConfig flags);

// What install refuses in a request whatever its agent: its server name and its command path.
Result<void> checkInstallRequest(const installConfig& cfg);

// Hands the request to the installer of its agent (after checkInstallRequest).
Result<void> runInstall(installConfig cfg);

}  // namespace ovmcp::install
