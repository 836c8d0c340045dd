#include "install/agents.hpp"

#include "install/delegate.hpp"
#include "install/desktop_command.hpp"
#include "install/file_agents.hpp"
#include "install/registrations.hpp"

namespace ovmcp::install {
namespace {

// The command line that starts the server: the program, "serve" and its flags.
std::vector<std::string> serverCommand(const installConfig& cfg) {
  std::vector<std::string> command{cfg.command};
  for (auto& a : serveArgs(cfg)) command.push_back(std::move(a));
  return command;
}

// {"args": [serve...], "command": CMD} plus "type" when given.
json::Value commandEntry(const installConfig& cfg, std::string_view type) {
  json::Value entry = {{"command", cfg.command}, {"args", serveArgs(cfg)}};
  if (!type.empty()) entry["type"] = std::string(type);
  return entry;
}

json::Value stdioEntry(const installConfig& cfg) { return commandEntry(cfg, "stdio"); }
json::Value plainEntry(const installConfig& cfg) { return commandEntry(cfg, ""); }

json::Value copilotEntry(const installConfig& cfg) {
  json::Value entry = commandEntry(cfg, "local");
  entry["tools"] = json::Value::array({"*"});
  return entry;
}

// OpenCode takes the whole command line as one array.
json::Value openCodeEntry(const installConfig& cfg) { return {{"command", serverCommand(cfg)}, {"type", "local"}}; }

// `<program> mcp add [--scope S] NAME -- COMMAND...`. Options come before the name, as Claude
// Code's CLI asks, and "--" before the command, so no word that follows the options is read as
// one (a name never begins with "-": checkServerName).
std::vector<std::string> addWithCommandAfterDashes(const installConfig& cfg, bool withScope) {
  std::vector<std::string> args{"mcp", "add"};
  if (withScope && !cfg.scope.empty()) args.insert(args.end(), {"--scope", cfg.scope});
  args.push_back(cfg.serverName);
  args.emplace_back("--");
  for (auto& word : serverCommand(cfg)) args.push_back(std::move(word));
  return args;
}
std::vector<std::string> claudeCodeAddArgs(const installConfig& cfg) { return addWithCommandAfterDashes(cfg, true); }
std::vector<std::string> codexAddArgs(const installConfig& cfg) { return addWithCommandAfterDashes(cfg, false); }

// `<program> mcp remove [--scope S] NAME`
std::vector<std::string> removeWithScope(const installConfig& cfg) {
  std::vector<std::string> args{"mcp", "remove"};
  if (!cfg.scope.empty()) args.insert(args.end(), {"--scope", cfg.scope});
  args.push_back(cfg.serverName);
  return args;
}
std::vector<std::string> removeByName(const installConfig& cfg) { return {"mcp", "remove", cfg.serverName}; }

// `droid mcp add NAME "COMMAND LINE"`: droid takes the server's command line as one text and
// splits it as a shell would. A line that begins with "-" would be read as an option, so a
// program named so goes in quotes, which that splitting takes off again.
std::vector<std::string> addWithCommandLine(const installConfig& cfg) {
  std::string line = shellJoin(serverCommand(cfg));
  // A line that begins with "-" begins with the program as typed: shellJoin left it bare.
  if (line.starts_with('-')) line = "'" + cfg.command + "'" + line.substr(cfg.command.size());
  return {"mcp", "add", cfg.serverName, std::move(line)};
}

// Copilot's file may hold other servers' tokens.
constexpr unsigned kPrivateMode = 0600;

}  // namespace

const std::vector<Agent>& Agents() {
  static const std::vector<Agent> agents = {
      {.name = "cursor",
       .configPath = cursorConfigPath,
       .containerKey = "mcpServers",
       .entry = stdioEntry,
       .workspaceScope = true,
       .readRegistrations = readFileAgentRegistrations},
      {.name = "vscode",
       .configPath = vscodeConfigPath,
       .containerKey = "servers",
       .entry = stdioEntry,
       .workspaceScope = true,
       .readRegistrations = readFileAgentRegistrations},
      {.name = "claude-desktop",
       .alias = "claude",
       .configPath = claudeDesktopConfigPathFor,
       .containerKey = "mcpServers",
       .entry = plainEntry,
       .registeredCommand = desktopCommand,
       .readRegistrations = readFileAgentRegistrations,
       .startRisk = desktopStartRisk},
      {.name = "claude-code",
       .program = "claude",
       .addArgs = claudeCodeAddArgs,
       .removeArgs = removeWithScope,
       .takesScope = true,
       .readRegistrations = readClaudeCodeRegistrations},
      {.name = "codex",
       .program = "codex",
       .addArgs = codexAddArgs,
       .removeArgs = removeByName,
       .readRegistrations = readCodexRegistrations},
      {.name = "copilot",
       .configPath = copilotConfigPath,
       .containerKey = "mcpServers",
       .entry = copilotEntry,
       .newFileMode = kPrivateMode,
       .readRegistrations = readFileAgentRegistrations},
      {.name = "factory-droid",
       .alias = "factory",
       .program = "droid",
       .addArgs = addWithCommandLine,
       .removeArgs = removeByName,
       .readRegistrations = readFactoryRegistrations},
      {.name = "opencode",
       .configPath = opencodeConfigPath,
       .containerKey = "mcp",
       .entry = openCodeEntry,
       .workspaceScope = true,
       .readRegistrations = readFileAgentRegistrations},
  };
  return agents;
}

const Agent* FindAgent(std::string_view name) {
  for (const Agent& a : Agents()) {
    if (a.name == name || (!a.alias.empty() && a.alias == name)) return &a;
  }
  return nullptr;
}

std::string AgentList() {
  std::string out;
  for (const Agent& a : Agents()) {
    if (!out.empty()) out += ", ";
    out += a.name;
    if (!a.alias.empty()) out += " (or " + std::string(a.alias) + ")";
  }
  return out;
}

std::vector<std::string> AgentNames() {
  std::vector<std::string> names;
  for (const Agent& a : Agents()) {
    names.emplace_back(a.name);
    if (!a.alias.empty()) names.emplace_back(a.alias);
  }
  return names;
}

namespace {

std::vector<std::string_view> namesWhere(bool (*has)(const Agent&)) {
  std::vector<std::string_view> names;
  for (const Agent& a : Agents()) {
    if (has(a)) names.push_back(a.name);
  }
  return names;
}

}  // namespace

std::string AgentNamesWhere(bool (*has)(const Agent&), std::string_view conjunction) {
  const auto names = namesWhere(has);
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += names.size() > 2 ? ", " : " ";
    if (i > 0 && i + 1 == names.size()) out += std::string(conjunction) + " ";
    out += names[i];
  }
  return out;
}

std::string AgentNamesJoined(bool (*has)(const Agent&), std::string_view separator) {
  std::string out;
  for (const auto name : namesWhere(has)) {
    if (!out.empty()) out += separator;
    out += name;
  }
  return out;
}

}  // namespace ovmcp::install
