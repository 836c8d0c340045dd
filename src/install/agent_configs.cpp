/*
 * Computes where the agents' own config files lie. A directory variable, when set and non-empty,
 * is preferred; otherwise the path is a folder under the home directory that resolveHome gives for
 * the request.
 */
#include "install/agent_configs.hpp"

#include "install/workspace.hpp"
#include "platform/sys/env.hpp"
#include "platform/sys/path.hpp"

namespace ovmcp::install {
namespace {

using sys::path::Join;

// DIR/FILE when the variable names a folder, else HOME/HOMEDIR/FILE.
Result<std::string> underVariableOrHome(const installConfig& cfg, std::string_view variable, std::string_view homeDir,
                                        std::string_view file) {
  // An empty variable counts as unset and falls back to the home directory.
  if (const std::string dir = sys::Getenv(variable); !dir.empty()) return Join({dir, file});
  auto home = resolveHome(cfg);
  // A failure to find the home directory is returned unchanged to the caller.
  if (!home) return home;
  return Join({*home, homeDir, file});
}

}  // namespace

Result<std::string> claudeCodeUserConfigPath(const installConfig& cfg) {
  return underVariableOrHome(cfg, "CLAUDE_CONFIG_DIR", "", ".claude.json");
}

std::string claudeCodeProjectConfigPath(const std::string& dir) { return Join({dir, ".mcp.json"}); }

Result<std::string> codexConfigPath(const installConfig& cfg) {
  return underVariableOrHome(cfg, "CODEX_HOME", ".codex", "config.toml");
}

// Factory has no directory variable here, so only the home-based path is used.
Result<std::string> factoryConfigPath(const installConfig& cfg) {
  auto home = resolveHome(cfg);
  if (!home) return home;
  return Join({*home, ".factory", "mcp.json"});
}

}  // namespace ovmcp::install
