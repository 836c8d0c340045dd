/*
 * Builds the tool that fetches one application by its ID: a schema with the single string property
 * appId, plus a fixed name and description handed to MakeTool.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewApplicationsGetMCPTool() {
  // Static, so the schema text is built on the first call and every later call reuses that same
  // string.
  static const std::string schema =
      SchemaText(ToolSchema(Object({{"appId", Property("string", kApplicationIdDescription)}}), {"appId"}));
  return MakeTool("ApplicationsGet",
                  "Get an application - Fetches a single application (a managed SaaS app in your organization) by "
                  "its ID. **Required scope:** 'Apps.Read' (Read-only access to applications)",
                  schema);
}

}  // namespace ovmcp::mcpcore::tools
