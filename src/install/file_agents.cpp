#include "install/file_agents.hpp"

#include <ostream>

#include "install/delegate.hpp"
#include "install/workspace.hpp"
#include "install/write.hpp"
#include "platform/sys/env.hpp"
#include "platform/sys/files.hpp"
#include "platform/sys/path.hpp"

namespace ovmcp::install {
namespace {

constexpr unsigned kSharedMode = 0644;
// Copilot's file may hold other servers' tokens.
constexpr unsigned kPrivateMode = 0600;

using sys::path::Join;

bool hasWorkspaceScope(std::string_view agent) { return agent == "cursor" || agent == "vscode" || agent == "opencode"; }

// {"args": [serve...], "command": CMD} plus "type" when given.
json::Value commandEntry(const installConfig& cfg, std::string_view type) {
  json::Value entry = {{"command", cfg.command}, {"args", serveArgs(cfg)}};
  if (!type.empty()) entry["type"] = std::string(type);
  return entry;
}

}  // namespace

Result<std::string> vscodeUserMcpPath(std::string_view os, std::string_view home, std::string_view appData) {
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
  const std::string config = xdgConfigHome.empty() ? Join({home, ".config"}) : std::string(xdgConfigHome);
  return Join({config, "opencode", "opencode.json"});
}

Result<std::string> openCodeConfigPath(const std::string& root) {
  const std::string jsoncPath = Join({root, "opencode.jsonc"});
  auto info = sys::Stat(jsoncPath);
  if (info) return jsoncPath;
  if (!info.error().Is(sys::kNotExist)) return Wrap("stat " + jsoncPath + ": ", info.error());
  return Join({root, "opencode.json"});
}

Result<std::string> cursorConfigPath(const installConfig& cfg) {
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

Result<void> installCursor(const installConfig& cfg) {
  auto path = cursorConfigPath(cfg);
  if (!path) return Fail(path.error());
  return installFileConfig(*path, "mcpServers", commandEntry(cfg, "stdio"), kSharedMode, cfg);
}

Result<void> installVSCode(const installConfig& cfg) {
  auto path = vscodeConfigPath(cfg);
  if (!path) return Fail(path.error());
  return installFileConfig(*path, "servers", commandEntry(cfg, "stdio"), kSharedMode, cfg);
}

Result<void> installCopilot(const installConfig& cfg) {
  auto home = resolveHome(cfg);
  if (!home) return Fail(home.error());
  json::Value entry = commandEntry(cfg, "local");
  entry["tools"] = json::Value::array({"*"});
  return installFileConfig(Join({*home, ".copilot", "mcp-config.json"}), "mcpServers", entry, kPrivateMode, cfg);
}

Result<void> installClaudeDesktop(const installConfig& cfg) {
  auto home = resolveHome(cfg);
  if (!home) return Fail(home.error());
  auto path = claudeDesktopConfigPath(sys::OSName(), *home, sys::Getenv("APPDATA"));
  if (!path) return Fail(path.error());
  return installFileConfig(*path, "mcpServers", commandEntry(cfg, ""), kSharedMode, cfg);
}

Result<void> installOpenCode(const installConfig& cfg) {
  auto path = opencodeConfigPath(cfg);
  if (!path) return Fail(path.error());
  std::vector<std::string> command{cfg.command};
  for (auto& a : serveArgs(cfg)) command.push_back(std::move(a));
  const json::Value entry = {{"command", command}, {"type", "local"}};
  return installFileConfig(*path, "mcp", entry, kSharedMode, cfg);
}

Result<void> installFileConfig(const std::string& path, std::string_view containerKey, const json::Value& entry,
                               unsigned defaultMode, const installConfig& cfg) {
  if (auto announced = announceFileInstall(path, cfg); !announced) return announced;
  return writeServerEntry(path, containerKey, entry, defaultMode, cfg.serverName, outStream(cfg),
                          "Installed " + cfg.serverName + " into " + path + "\n");
}

Result<void> announceFileInstall(const std::string& path, const installConfig& cfg) {
  auto abs = sys::path::Abs(path);
  if (!abs) return Wrap("resolve " + path + ": ", abs.error());
  std::vector<std::string> command{cfg.command};
  for (auto& a : serveArgs(cfg)) command.push_back(std::move(a));
  std::ostream& out = outStream(cfg);
  out << "Installing " << cfg.serverName << " for " << cfg.agent << "\n"
      << "  Config:  " << *abs << "\n"
      << "  Command: " << shellJoin(command) << "\n";
  if (hasWorkspaceScope(cfg.agent)) {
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
