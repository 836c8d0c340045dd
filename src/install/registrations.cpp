#include "install/registrations.hpp"

#include <utility>

#include "install/agent_configs.hpp"
#include "install/agents.hpp"
#include "install/server_entries.hpp"
#include "install/workspace.hpp"
#include "platform/jsonc/jsonc.hpp"
#include "platform/sys/env.hpp"
#include "platform/sys/files.hpp"
#include "platform/sys/path.hpp"
#include "platform/text/chars.hpp"

namespace ovmcp::install {
namespace {

using sys::path::Join;

// A missing file that is a link (to nothing) rather than no file at all.
bool danglingLink(const std::string& path) {
  auto target = sys::ResolvePath(path);
  auto dir = sys::ResolvePath(sys::path::Dir(path));
  return target && dir && *target != Join({*dir, sys::path::Base(path)});
}

// The member's value, or a null for a missing one.
const jsonc::Value& memberOr(const jsonc::Value& object, std::string_view name) {
  static const jsonc::Value none;
  const jsonc::Member* m = object.Find(name);
  return m != nullptr ? m->value : none;
}

// A folder whose project entries count, and where a fix for them must run ("" for here).
struct Folder {
  std::string path;
  std::string runIn;
};

class Finder {
 public:
  explicit Finder(std::size_t limit) : limit_(limit) {}

  // Where entries are read from; a path that cannot be had is reported.
  std::optional<Registration> at(std::string_view agent, std::string scope, const Result<std::string>& config,
                                 const Folder* folder = nullptr) {
    Registration r;
    r.agent = agent;
    r.scope = std::move(scope);
    if (folder != nullptr) {
      r.workspace = folder->path;
      r.runIn = folder->runIn;
    }
    if (!config) {
      report(std::move(r), "cannot locate the config: " + config.error().message());
      return std::nullopt;
    }
    r.config = *config;
    return r;
  }

  // The file's text; nothing when it is missing, or cannot be read (which is reported).
  std::optional<std::string> read(const Registration& at) {
    auto text = sys::ReadFileLimited(at.config, limit_);
    if (text) return std::move(*text);
    if (!text.error().Is(sys::kNotExist)) {
      report(at, "cannot read the file: " + text.error().message());
    } else if (danglingLink(at.config)) {
      report(at, "the file is a link to a file that does not exist");
    }
    return std::nullopt;
  }

  // The file as JSON with comments, when it exists and holds an object.
  std::optional<jsonc::Value> readJSON(const Registration& at) {
    auto text = read(at);
    if (!text) return std::nullopt;
    auto doc = jsonc::Parse(*text);
    if (!doc) {
      report(at, "cannot parse the file: " + doc.error().message());
      return std::nullopt;
    }
    if (doc->kind != jsonc::Value::Kind::Object) {
      report(at, "the file does not hold a JSON object");
      return std::nullopt;
    }
    return std::move(*doc);
  }

  void readServers(const std::optional<Registration>& at, std::string_view containerKey, CommandShape shape) {
    if (!at) return;
    if (auto doc = readJSON(*at)) add(*at, ServerEntries(memberOr(*doc, containerKey), shape));
  }

  // The entries that start this program, and those that name no program as a text.
  void add(const Registration& at, std::vector<ServerEntry> entries) {
    for (auto& e : entries) {
      if (e.command && !IsThisProgram(*e.command)) continue;
      Registration r = at;
      r.name = std::move(e.name);
      r.command = std::move(e.command);
      r.args = std::move(e.args);
      r.problem = std::move(e.problem);
      found.push_back(std::move(r));
    }
  }

  void report(Registration at, std::string problem) {
    at.problem = std::move(problem);
    found.push_back(std::move(at));
  }

  std::vector<Registration> found;

 private:
  std::size_t limit_;
};

// What the finder knows of the request: the workspace, if one can be had, and the folders
// whose project entries count.
struct Where {
  const installConfig& cfg;
  std::optional<std::string> root;
  std::vector<Folder> folders;
};

}  // namespace

// What the readers of the Agent rows are given: the finder, and what it knows of the request.
struct RegistrationSearch {
  Finder& finder;
  const Where& where;
};

// Claude Code: DIR/.mcp.json for each folder, then the user file with each folder's local
// entries (under "projects") and the user's own.
void readClaudeCodeRegistrations(RegistrationSearch& s, const Agent& agent) {
  auto& [f, w] = s;
  for (const Folder& folder : w.folders) {
    f.readServers(f.at(agent.name, "project", claudeCodeProjectConfigPath(folder.path), &folder), "mcpServers",
                  CommandShape::TextAndArgs);
  }
  auto user = f.at(agent.name, "user", claudeCodeUserConfigPath(w.cfg));
  if (!user) return;
  auto doc = f.readJSON(*user);
  if (!doc) return;
  for (const Folder& folder : w.folders) {
    for (const auto& project : memberOr(*doc, "projects").members) {
      if (!sys::path::Same(project.name.text(), folder.path)) continue;
      auto local = f.at(agent.name, "local", user->config, &folder);
      f.add(*local, ServerEntries(memberOr(project.value, "mcpServers"), CommandShape::TextAndArgs));
    }
  }
  f.add(*user, ServerEntries(memberOr(*doc, "mcpServers"), CommandShape::TextAndArgs));
}

void readCodexRegistrations(RegistrationSearch& s, const Agent& agent) {
  auto& [f, w] = s;
  auto at = f.at(agent.name, "user", codexConfigPath(w.cfg));
  if (!at) return;
  auto text = f.read(*at);
  if (!text) return;
  auto entries = CodexServerEntries(*text);
  if (!entries) {
    f.report(*at, "cannot parse the file: " + entries.error().message());
    return;
  }
  f.add(*at, std::move(*entries));
}

void readFactoryRegistrations(RegistrationSearch& s, const Agent& agent) {
  auto& [f, w] = s;
  f.readServers(f.at(agent.name, "user", factoryConfigPath(w.cfg)), "mcpServers", CommandShape::TextAndArgs);
}

// A file agent's workspace config (when it has one) and its user config, at the paths install
// writes.
void readFileAgentRegistrations(RegistrationSearch& s, const Agent& agent) {
  auto& [f, w] = s;
  // The entry install writes tells how this agent spells the command.
  const bool list = agent.entry(w.cfg)["command"].is_array();
  const CommandShape shape = list ? CommandShape::List : CommandShape::TextAndArgs;
  installConfig cfg = w.cfg;
  if (agent.workspaceScope && w.root) {
    cfg.global = false;
    const Folder root{*w.root, ""};
    f.readServers(f.at(agent.name, "workspace", agent.configPath(cfg), &root), agent.containerKey, shape);
  }
  cfg.global = agent.workspaceScope;
  f.readServers(f.at(agent.name, "user", agent.configPath(cfg)), agent.containerKey, shape);
}

bool IsThisProgram(std::string_view command) {
  const std::string name = text::ToLower(sys::path::Base(command));
  return name == "ov-mcp" || name == "ov-mcp.exe";
}

std::vector<Registration> FindRegistrations(const installConfig& cfg, std::size_t maxFileBytes) {
  Where w{cfg, std::nullopt, {}};
  if (auto root = workspaceRoot(cfg)) {
    w.root = *root;
    w.folders.push_back({*root, ""});
    // Claude Code keys a project by the folder it was started in, which may lie below the root.
    if (auto wd = sys::Getwd(); cfg.baseDir.empty() && wd && !sys::path::Same(*wd, *root)) {
      w.folders.front().runIn = *root;
      w.folders.push_back({*wd, ""});
    }
  }
  Finder f(maxFileBytes);
  RegistrationSearch search{f, w};
  for (const Agent& agent : Agents()) agent.readRegistrations(search, agent);
  return std::move(f.found);
}

}  // namespace ovmcp::install
