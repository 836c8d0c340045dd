#include "commands/tool_selection.hpp"

namespace ovmcp::commands {

std::vector<cli::Flag> selectionFlags(std::string toolsetsHelp, std::string toolsHelp) {
  return {
      cli::Flag::List("toolsets", std::move(toolsetsHelp), mcpcore::toolsets::ToolsetCandidates()),
      cli::Flag::List("tools", std::move(toolsHelp), mcpcore::toolsets::ToolCandidates()),
  };
}

Result<mcpcore::toolsets::Selection> readSelection(const cli::Invocation& inv) {
  return mcpcore::toolsets::ParseSelection(inv.Strings("toolsets"), inv.Strings("tools"), inv.Bool("enable-writes"));
}

}  // namespace ovmcp::commands
