/*
 * Builds the WorkflowsGet tool, whose description says the workflow comes back inside a one-item
 * page.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewWorkflowsGetMCPTool() {
  // One required, undescribed string workflowId, which is the route's only path parameter.
  static const std::string schema =
      SchemaText(ToolSchema(Object({{"workflowId", Property("string")}}), {"workflowId"}));
  return MakeTool("WorkflowsGet",
                  "Get a workflow - Returns the published workflow with the given ID, including its trigger and "
                  "steps. The workflow is returned inside a one-item result page (empty if no workflow has that "
                  "ID). **Required scope:** 'Workflows.Read' (Read-only access to workflow definitions)",
                  schema);
}

}  // namespace ovmcp::mcpcore::tools
