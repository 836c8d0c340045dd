/*
 * Builds the tool that returns the application category hierarchy; it takes no arguments, so its
 * schema is whatever NoArgumentsSchema returns, and this file holds no static of its own.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewApplicationsGetCategoriesMCPTool() {
  return MakeTool("ApplicationsGetCategories",
                  "Get application categories - Returns the application category tags as a nested hierarchy. "
                  "**Required scope:** 'Apps.Read' (Read-only access to applications)",
                  NoArgumentsSchema());
}

}  // namespace ovmcp::mcpcore::tools
