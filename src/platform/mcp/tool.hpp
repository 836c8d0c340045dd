#pragma once
// A tool as the MCP server lists it.
#include <optional>
#include <string>

namespace ovmcp::mcp {

struct ToolAnnotations {
  std::optional<bool> readOnlyHint;
  std::optional<bool> destructiveHint;
  std::optional<bool> openWorldHint;
};

struct Tool {
  std::string name;
  std::string description;     // left out of the listing when empty
  std::string rawInputSchema;  // JSON text; listed compacted
  ToolAnnotations annotations;
};

}  // namespace ovmcp::mcp
