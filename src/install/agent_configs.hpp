#pragma once
// Where the agents that record servers themselves keep them: the files their own CLIs write.
// ov-mcp only reads these; `install` and `uninstall` go through the CLIs.
#include <string>

#include "install/config.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::install {

// Claude Code's user file, with its user-scope servers and each project's local-scope ones:
// CLAUDE_CONFIG_DIR/.claude.json when that is set, else HOME/.claude.json.
Result<std::string> claudeCodeUserConfigPath(const installConfig& cfg);

// Claude Code's project-scope servers of a folder: DIR/.mcp.json.
std::string claudeCodeProjectConfigPath(const std::string& dir);

// Codex's config: CODEX_HOME/config.toml when that is set, else HOME/.codex/config.toml.
Result<std::string> codexConfigPath(const installConfig& cfg);

// Factory Droid's user config: HOME/.factory/mcp.json.
Result<std::string> factoryConfigPath(const installConfig& cfg);

}  // namespace ovmcp::install
