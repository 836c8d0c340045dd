#pragma once
// The agents that read their MCP servers from a JSON config file: where the file lies, and the
// announcement around the write of the entry.
#include <string>
#include <string_view>

#include "install/config.hpp"
#include "platform/json/json.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::install {

struct Agent;

// Announces the install, writes the agent's entry into its config file for the request and
// prints "Installed ... into ...".
Result<void> installFileAgent(const Agent& agent, const installConfig& cfg);

// The config path of an agent for the request (workspace root, or per-user with cfg.global).
Result<std::string> cursorConfigPath(const installConfig& cfg);
Result<std::string> vscodeConfigPath(const installConfig& cfg);
Result<std::string> opencodeConfigPath(const installConfig& cfg);
// COPILOT_HOME/mcp-config.json when COPILOT_HOME is set, else HOME/.copilot/mcp-config.json.
Result<std::string> copilotConfigPath(const installConfig& cfg);
Result<std::string> claudeDesktopConfigPathFor(const installConfig& cfg);

// The per-user files by operating system ("windows", "darwin", anything else).
Result<std::string> vscodeUserMcpPath(std::string_view os, std::string_view home, std::string_view appData);
Result<std::string> claudeDesktopConfigPath(std::string_view os, std::string_view home, std::string_view appData);
// OpenCode's per-user file: under XDG_CONFIG_HOME when set, else HOME/.config.
std::string openCodeGlobalConfigPath(std::string_view home, std::string_view xdgConfigHome);
// The workspace's opencode.jsonc when it exists, else its opencode.json.
Result<std::string> openCodeConfigPath(const std::string& root);

// "Installing ... for ...", the config's absolute path, the command and the scope.
Result<void> announceFileInstall(const Agent& agent, const std::string& path, const installConfig& cfg);

}  // namespace ovmcp::install
