/*
 * Builds the --toolsets and --tools list flags that serve and install share, and reads them back
 * into one Selection. Reading rejects any selection that CheckWrites refuses under the current
 * --enable-writes switch.
 */
#include "commands/tool_selection.hpp"

namespace ovmcp::commands {

std::vector<cli::Flag> selectionFlags(std::string toolsetsHelp, std::string toolsHelp) {
  return {
      cli::Flag::List("toolsets", "toolset", std::move(toolsetsHelp), mcpcore::toolsets::ToolsetCandidates()),
      cli::Flag::List("tools", "tool", std::move(toolsHelp), mcpcore::toolsets::ToolCandidates()),
  };
}

Result<mcpcore::toolsets::Selection> readSelection(const cli::Invocation& inv) {
  auto toolsets = inv.List("toolsets");
  if (!toolsets) return Fail(toolsets.error());
  auto tools = inv.List("tools");
  if (!tools) return Fail(tools.error());
  mcpcore::toolsets::Selection selection{std::move(*toolsets), std::move(*tools)};
  // The write check runs on the combined selection, so it sees the toolsets and the tools
  // together.
  if (auto ok = mcpcore::toolsets::CheckWrites(selection, inv.Bool("enable-writes")); !ok) return Fail(ok.error());
  return selection;
}

}  // namespace ovmcp::commands
