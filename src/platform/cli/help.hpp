#pragma once
#include <iosfwd>
#include <string_view>

#include "platform/cli/command.hpp"

namespace ovmcp::cli {

// Writes the help of `cmd`: its description, usage, aliases, subcommands sorted by name and
// flags sorted by name (hidden ones left out). `parentPath` is the parent's command path
// ("ov-mcp"), empty for the root.
void WriteHelp(std::ostream& out, const Command& cmd, std::string_view parentPath);

}  // namespace ovmcp::cli
