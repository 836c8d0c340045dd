#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/command.hpp"

namespace ovmcp::cli {

// Writes the help of `cmd`: its description, usage, aliases, subcommands sorted by name and
// flags sorted by name (hidden ones left out). `parentPath` is the parent's command path
// ("ov-mcp"), empty for the root.
void WriteHelp(std::ostream& out, const Command& cmd, std::string_view parentPath);

// What help lists, for other writers of the same texts (the manual page):
// the subcommands sorted by name,
std::vector<const Command*> SortedChildren(const Command& cmd);
// the flags sorted by name, -h/--help included and hidden ones left out,
std::vector<Flag> ListedFlags(const Command& cmd);
// a flag's help with its default, when it has one,
std::string FlagUsage(const Flag& f);
// and the usage lines, each command path starting with `prefix` (the parent's path and a space).
std::vector<std::string> UsageLines(const Command& cmd, const std::string& prefix);

}  // namespace ovmcp::cli
