/*
 * Builds the WorkflowsList tool: the collection parameters with the workflows filter vocabulary,
 * none of them required, under a description that names the Workflows.Read scope.
 */
#include "mcpcore/tools/collection_parameters.hpp"
#include "mcpcore/tools/filter_vocabularies.hpp"
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewWorkflowsListMCPTool() {
  // The text is encoded on the first call only and reused by every later call.
  static const std::string schema = SchemaText(ToolSchema(CollectionParameters(WorkflowsFilterDescription())));
  return MakeTool("WorkflowsList",
                  "List workflows - Returns a paginated list of the published workflows in your organization, "
                  "including each workflow's trigger and steps. Use 'filter' and 'q' to narrow the results, and "
                  "follow the 'next' link (also provided in the 'link' response header) to page through large "
                  "result sets. **Required scope:** 'Workflows.Read' (Read-only access to workflow definitions)",
                  schema);
}

}  // namespace ovmcp::mcpcore::tools
