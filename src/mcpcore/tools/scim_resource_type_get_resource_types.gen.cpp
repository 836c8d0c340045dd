/*
 * Builds the ScimResourceTypeGetResourceTypes tool for the SCIM resource types listing.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewScimResourceTypeGetResourceTypesMCPTool() {
  // The only property is an optional, undescribed string filter. Nothing is required, so the
  // schema has no required member.
  static const std::string schema = SchemaText(ToolSchema(Object({{"filter", Property("string")}})));
  return MakeTool("ScimResourceTypeGetResourceTypes",
                  "List resource types - Returns the SCIM 2.0 resource types this provider exposes (RFC 7643), in "
                  "a SCIM 'ListResponse' envelope. SCIM clients read this during discovery. Per the SCIM standard, "
                  "supplying a 'filter' is not permitted.",
                  schema);
}

}  // namespace ovmcp::mcpcore::tools
