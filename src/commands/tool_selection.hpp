#pragma once
// The --toolsets and --tools flags, which serve and install share.
#include <string>
#include <vector>

#include "mcpcore/toolsets/selection.hpp"
#include "platform/cli/command.hpp"

namespace ovmcp::commands {

// The two flags with these help texts, taking toolset and tool names.
std::vector<cli::Flag> selectionFlags(std::string toolsetsHelp, std::string toolsHelp);

// The names given to the two flags, checked (write tools need --enable-writes).
Result<mcpcore::toolsets::Selection> readSelection(const cli::Invocation& inv);

}  // namespace ovmcp::commands
