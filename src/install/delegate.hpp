#pragma once
// The three agents that record MCP servers themselves: ov-mcp runs their own tool.
#include <string>
#include <vector>

#include "install/config.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::install {

struct delegatedCommand {
  std::string program;  // "claude", "codex" or "droid"
  std::vector<std::string> args;
  bool delegated = false;  // false for agents that are not delegated
};

struct Agent;

// The tool and arguments by which the agent adds the server for the request.
delegatedCommand delegatedInvocation(const Agent& agent, const installConfig& cfg);

// Finds the agent's program on PATH, shows the command line that adds the server, and runs it
// with the request's streams. With cfg.force the agent's entry of that name is removed first
// (quietly: a missing one is fine). A refusal because the name exists says to use --force.
Result<void> delegateInstall(const Agent& agent, const installConfig& cfg);

// The same for the command that removes the entry.
Result<void> delegateUninstall(const std::string& program, const std::vector<std::string>& args,
                               const installConfig& cfg);

// The words as one shell-style line: '' for an empty word; single quotes around a word that
// holds a blank, tab, line feed, quote or backslash (a single quote inside as '"'"').
std::string shellJoin(const std::vector<std::string>& words);

}  // namespace ovmcp::install
