#pragma once
// The MCP server entries of an agent's config as written, read without changing anything: the
// JSON (with comments) that most agents keep, and Codex's TOML.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/jsonc/jsonc.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::install {

struct ServerEntry {
  std::string name;
  std::optional<std::string> command = {};  // nothing when the entry names no program as a text
  std::vector<std::string> args = {};
  std::string problem = {};  // why the agent cannot start it as written; "" when nothing is wrong
};

// One entry's "command" and "args" as read from JSON or TOML: the command when it is a text,
// whether "args" is there, and its texts when it is a list of texts.
struct WrittenCommand {
  std::optional<std::string> command;
  bool hasArgs = false;
  std::optional<std::vector<std::string>> args;
};

// The entry named `name`, or why the agent cannot start it as written: the one check of an
// entry, whatever the file's format.
ServerEntry CheckEntry(std::string name, WrittenCommand written);

// How an agent writes the program to start: "command": "x" with "args": [...], or (OpenCode)
// "command": ["x", ...].
enum class CommandShape { TextAndArgs, List };

// The entries of `servers`, an object with a member per server. Members without a command (a
// remote server's "url") start no program and are left out; so is everything when `servers`
// is not an object.
std::vector<ServerEntry> ServerEntries(const jsonc::Value& servers, CommandShape shape);

// The tables under [mcp_servers] of Codex's config.toml. A document that does not parse is an
// error naming the line and column.
Result<std::vector<ServerEntry>> CodexServerEntries(std::string_view toml);

}  // namespace ovmcp::install
