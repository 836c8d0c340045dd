/*
 * Builds the tool that lists the application custom fields; its schema comes from
 * CustomFieldsListSchema, the same call the device custom-field tool makes, so only the name and
 * description set the two apart.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewApplicationsGetCustomFieldsMCPTool() {
  return MakeTool("ApplicationsGetCustomFields",
                  "List application custom fields - Returns the application custom fields defined for your "
                  "organization. Use the field 'lookupKey' values as the keys of the 'customFields' object when "
                  "creating or updating an application. **Required scope:** 'Apps.Read' (Read-only access to "
                  "applications)",
                  CustomFieldsListSchema());
}

}  // namespace ovmcp::mcpcore::tools
