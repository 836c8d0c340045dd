#pragma once
// The agents `install` supports, one row each: everything that sets one agent apart from
// another. Adding an agent is adding a row (and, for a file agent, its config path).
#include <string>
#include <string_view>
#include <vector>

#include "install/config.hpp"
#include "platform/json/json.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::install {

struct RegistrationSearch;  // registrations.cpp

struct Agent {
  std::string_view name;        // canonical
  std::string_view alias = {};  // another name users may type; "" when none

  // An agent that reads a JSON-with-comments config file: where the file is for the request,
  // the member of its top-level object that holds the servers, the server's entry, and the
  // permissions of a file that does not exist yet.
  Result<std::string> (*configPath)(const installConfig&) = nullptr;
  std::string_view containerKey = {};
  json::Value (*entry)(const installConfig&) = nullptr;
  unsigned newFileMode = 0644;
  // The config is the workspace's by default and the user's with --global.
  bool workspaceScope = false;
  // The program path to register when it is not the request's command as it is.
  std::string (*registeredCommand)(const installConfig&) = nullptr;

  // An agent that records servers itself: the program whose CLI adds one, and its arguments.
  std::string_view program = {};
  std::vector<std::string> (*addArgs)(const installConfig&) = nullptr;
  std::vector<std::string> (*removeArgs)(const installConfig&) = nullptr;
  bool takesScope = false;  // --scope is passed on

  // For `agents`: reads this agent's registrations where it keeps them (the files install
  // writes for a file agent, those its CLI writes for the others).
  void (*readRegistrations)(RegistrationSearch&, const Agent&) = nullptr;
  // A way the agent may fail to start a command that runs, on the system named ("windows",
  // "darwin", "linux"); "" when none is known.
  std::string (*startRisk)(std::string_view os, std::string_view command) = nullptr;

  bool delegated() const { return !program.empty(); }
};

// Every agent, in the order help and completion list them.
const std::vector<Agent>& Agents();

// The agent of a canonical name or an alias; nullptr for any other text.
const Agent* FindAgent(std::string_view name);

// "cursor, vscode, claude-desktop (or claude), ...": the agents with their aliases.
std::string AgentList();

// Every canonical name, each followed by its alias: the candidates for completion.
std::vector<std::string> AgentNames();

// The canonical names of the agents for which `has` holds, in table order: "a, b, or c" (or
// "a, b, and c" with the conjunction "and"), or with `separator` between each two ("a/b/c").
std::string AgentNamesWhere(bool (*has)(const Agent&), std::string_view conjunction = "or");
std::string AgentNamesJoined(bool (*has)(const Agent&), std::string_view separator);

// The kinds of agent that help texts and checks name.
inline bool IsDelegated(const Agent& a) { return a.delegated(); }
inline bool IsWorkspaceScoped(const Agent& a) { return a.workspaceScope; }
inline bool TakesScope(const Agent& a) { return a.takesScope; }

}  // namespace ovmcp::install
