#pragma once
// Where this program is registered: the entries that start it in every agent's config, for the
// workspace and for the user, as written. Nothing here writes a file or runs an agent's CLI.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/config.hpp"

namespace ovmcp::install {

// One entry that starts this program, or one config that could not be read (no name; the
// problem says why).
struct Registration {
  std::string agent;   // the canonical name, as install takes it
  std::string scope;   // "workspace" or "user"; Claude Code's own "local", "project", "user"
  std::string config;  // the file ("" when its path cannot be had)
  // The folder the entry belongs to, for the scopes that have one; "" for user scope.
  std::string workspace;
  // The folder an install or uninstall for this entry must run in, when not the current one.
  std::string runIn;
  std::string name;
  std::optional<std::string> command;  // nothing when the entry names no program as a text
  std::vector<std::string> args;
  std::string problem;  // what is wrong with the file or the entry as written; "" when nothing
};

// Config files beyond this size are reported, not read (Claude Code's user file holds its
// history too, and may grow to several megabytes).
inline constexpr std::size_t kMaxConfigBytes = 64u << 20;

// Every entry of the eight agents' configs whose command is this program, every entry whose
// command is not a text (the agent can start nothing from it, and it may be one of ours), and
// every config that exists but cannot be read or parsed. The workspace is cfg.baseDir or the
// repository around the working directory; Claude Code's project entries are looked up for
// that folder and for the working directory. Missing files are no finding.
std::vector<Registration> FindRegistrations(const installConfig& cfg, std::size_t maxFileBytes = kMaxConfigBytes);

// The readers of the Agent rows (agents.cpp): each adds what it finds to the search.
struct Agent;
struct RegistrationSearch;
void readFileAgentRegistrations(RegistrationSearch& search, const Agent& agent);  // the row's own config paths
void readClaudeCodeRegistrations(RegistrationSearch& search, const Agent& agent);
void readCodexRegistrations(RegistrationSearch& search, const Agent& agent);
void readFactoryRegistrations(RegistrationSearch& search, const Agent& agent);

// Whether a command names this program: its file name is ov-mcp or ov-mcp.exe (in any case).
bool IsThisProgram(std::string_view command);

}  // namespace ovmcp::install
