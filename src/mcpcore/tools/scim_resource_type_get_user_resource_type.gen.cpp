/*
 * Builds the ScimResourceTypeGetUserResourceType tool, which takes no arguments and uses the
 * shared empty-object schema.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewScimResourceTypeGetUserResourceTypeMCPTool() {
  return MakeTool("ScimResourceTypeGetUserResourceType",
                  "Get the User resource type - Returns the SCIM 2.0 'User' resource type definition (RFC 7643).",
                  NoArgumentsSchema());
}

}  // namespace ovmcp::mcpcore::tools
