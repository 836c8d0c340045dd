/*
 * Builds the ScimUserGetUser tool: one required string userId with uuid format, whose schema text
 * is built on the first call.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewScimUserGetUserMCPTool() {
  static const std::string schema = SchemaText(ToolSchema(
      Object({{"userId", Property("string", "The user's SCIM resource ID.", {{"format", "uuid"}})}}), {"userId"}));
  return MakeTool("ScimUserGetUser",
                  "Get a user - Fetches a single user by SCIM resource ID, following the SCIM 2.0 protocol (RFC "
                  "7644).",
                  schema);
}

}  // namespace ovmcp::mcpcore::tools
