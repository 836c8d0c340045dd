/*
 * Builds the tool that lists device custom fields with CustomFieldsListSchema, the same schema
 * call as the application custom-field tool, so only its name and description text differ.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewAssetsGetCustomFieldsMCPTool() {
  return MakeTool("AssetsGetCustomFields",
                  "List device custom fields - Returns the device custom fields defined for your organization. "
                  "Use the field 'lookupKey' values as the keys of the 'customFields' object when creating or "
                  "updating a device. **Required scope:** 'Assets.Read' (Read-only access to devices)",
                  CustomFieldsListSchema());
}

}  // namespace ovmcp::mcpcore::tools
