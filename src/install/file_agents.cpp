/*
 * Finds where each file-based agent keeps its MCP config and writes the server entry there. The
 * path functions use the user's home with cfg.global and the workspace root otherwise, with per-OS
 * layouts for VS Code and Claude Desktop. installFileAgent asks the Agent for its path, lets it
 * swap the registered command, prints the announcement and then hands the entry to
 * writeServerEntry. A failure to resolve the path or make it absolute returns before the file is
 * written.
 */
#include "install/file_agents.hpp"

#include <ostream>

#include "install/agents.hpp"
#include "install/delegate.hpp"
#include "install/workspace.hpp"
#include "install/write.hpp"
#include "platform/sys/env.hpp"
#include "platform/sys/files.hpp"
#include "platform/sys/path.hpp"

namespace ovmcp::install {
namespace {

using sys::path::Join;

}  // namespace

Result<std::string> vscodeUserMcpPath(std::string_view os, std::string_view home, std::string_view appData) {
  // Windows takes APPDATA instead of home and fails when it is empty. Any OS name other than
  // darwin or windows falls through to home/.config.
  if (os == "darwin") return Join({home, "Library", "Application Support", "Code", "User", "mcp.json"});
  if (os == "windows") {
    if (appData.empty()) return Fail("APPDATA is not set; cannot locate the VS Code user config");
    return Join({appData, "Code", "User", "mcp.json"});
  }
  return Join({home, ".config", "Code", "User", "mcp.json"});
}

Result<std::string> claudeDesktopConfigPath(std::string_view os, std::string_view home, std::string_view appData) {
  if (os == "darwin") return Join({home, "Library", "Application Support", "Claude", "claude_desktop_config.json"});
  if (os == "windows") {
    if (appData.empty()) return Fail("APPDATA is not set; cannot locate Claude Desktop config");
    return Join({appData, "Claude", "claude_desktop_config.json"});
  }
  return Join({home, ".config", "Claude", "claude_desktop_config.json"});
}

std::string openCodeGlobalConfigPath(std::string_view home, std::string_view xdgConfigHome) {
  // An empty XDG_CONFIG_HOME counts as unset and falls back to the .config folder under home.
  const std::string config = xdgConfigHome.empty() ? Join({home, ".config"}) : std::string(xdgConfigHome);
  return Join({config, "opencode", "opencode.json"});
}

Result<std::string> openCodeConfigPath(const std::string& root) {
  const std::string jsoncPath = Join({root, "opencode.jsonc"});
  auto info = sys::Stat(jsoncPath);
  // An existing opencode.jsonc wins. A stat error other than not-existing is returned, and only a
  // missing .jsonc leads to opencode.json, which need not exist yet.
  if (info) return jsoncPath;
  if (!info.error().Is(sys::kNotExist)) return Wrap("stat " + jsoncPath + ": ", info.error());
  return Join({root, "opencode.json"});
}

Result<std::string> cursorConfigPath(const installConfig& cfg) {
  // With cfg.global the user's home is the base, otherwise the workspace root; either lookup's
  // error is returned as is.
  auto base = cfg.global ? resolveHome(cfg) : workspaceRoot(cfg);
  if (!base) return base;
  return Join({*base, ".cursor", "mcp.json"});
}

Result<std::string> vscodeConfigPath(const installConfig& cfg) {
  if (cfg.global) {
    auto home = resolveHome(cfg);
    if (!home) return home;
    return vscodeUserMcpPath(sys::OSName(), *home, sys::Getenv("APPDATA"));
  }
  auto root = workspaceRoot(cfg);
  if (!root) return root;
  return Join({*root, ".vscode", "mcp.json"});
}

Result<std::string> opencodeConfigPath(const installConfig& cfg) {
  if (cfg.global) {
    auto home = resolveHome(cfg);
    if (!home) return home;
    return openCodeGlobalConfigPath(*home, sys::Getenv("XDG_CONFIG_HOME"));
  }
  auto root = workspaceRoot(cfg);
  if (!root) return root;
  return openCodeConfigPath(*root);
}

Result<std::string> copilotConfigPath(const installConfig& cfg) {
  // Copilot CLI reads its settings from COPILOT_HOME when that is set.
  if (const std::string copilotHome = sys::Getenv("COPILOT_HOME"); !copilotHome.empty()) {
    return Join({copilotHome, "mcp-config.json"});
  }
  auto home = resolveHome(cfg);
  if (!home) return home;
  return Join({*home, ".copilot", "mcp-config.json"});
}

Result<std::string> claudeDesktopConfigPathFor(const installConfig& cfg) {
  auto home = resolveHome(cfg);
  if (!home) return home;
  return claudeDesktopConfigPath(sys::OSName(), *home, sys::Getenv("APPDATA"));
}

Result<void> installFileAgent(const Agent& agent, const installConfig& cfg) {
  auto path = agent.configPath(cfg);
  if (!path) return Fail(path.error());
  // This is a copy, so an agent's registeredCommand changes only the announced and written entry,
  // and cfg keeps the typed command.
  installConfig registered = cfg;
  if (agent.registeredCommand != nullptr) registered.command = agent.registeredCommand(cfg);
  if (auto announced = announceFileInstall(agent, *path, registered); !announced) return announced;
  return writeServerEntry(*path, agent.containerKey, agent.entry(registered), agent.newFileMode, cfg.serverName,
                          outStream(cfg), errStream(cfg), "Installed " + cfg.serverName + " into " + *path + "\n");
}

Result<void> announceFileInstall(const Agent& agent, const std::string& path, const installConfig& cfg) {
  auto abs = sys::path::Abs(path);
  if (!abs) return Wrap("resolve " + path + ": ", abs.error());
  // The shown command is the registered program followed by serveArgs, quoted by shellJoin so that
  // spaces in a path stay visible.
  std::vector<std::string> command{cfg.command};
  for (auto& a : serveArgs(cfg)) command.push_back(std::move(a));
  std::ostream& out = outStream(cfg);
  out << "Installing " << cfg.serverName << " for " << cfg.agent << "\n"
      << "  Config:  " << *abs << "\n"
      << "  Command: " << shellJoin(command) << "\n";
  // The scope line is printed only for agents whose file can live in a workspace.
  if (agent.workspaceScope) {
    if (cfg.global) {
      out << "  Scope:   global (all workspaces)\n";
    } else {
      out << "  Scope:   workspace root \xE2\x80\x94 open this folder in " << cfg.agent
          << ", or use --global for all workspaces\n";
    }
  }
  out.flush();
  return {};
}

}  // namespace ovmcp::install
