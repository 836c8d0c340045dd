#pragma once
// One API operation offered as one MCP tool.
#include <string>
#include <vector>

#include "platform/mcp/tool.hpp"

namespace ovmcp::mcpcore {

using ToolConstructor = mcp::Tool (*)();

struct Route {
  ToolConstructor NewTool = nullptr;  // name, description, raw input schema; no annotations
  std::string Name;                   // the tool's name, as NewTool gives it (the route tables fill it)
  std::string Method;                 // "GET", "POST", "PUT", "PATCH" or "DELETE"
  std::string Path;                   // below the base URL, starts with "/api/", {name} placeholders
  std::vector<std::string> PathParams;
  std::vector<std::string> QueryParams;
  bool HasBody = false;
  bool BodyRequired = false;
  bool ReadOnlyHint = false;  // false for a write tool, which only --enable-writes offers
  bool DestructiveHint = false;
  bool Collection = false;
  std::string Pagination;  // "", "cursor" or "scim"
  // The area of the API the path belongs to ("applications", "people", ...): users choose the
  // tools a server offers by it (serve --toolsets).
  std::string Toolset;
};

}  // namespace ovmcp::mcpcore
