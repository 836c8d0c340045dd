/*
 * Builds the WorkflowsListRuns tool: the collection parameters with the workflow-runs filter
 * vocabulary, plus the shared variables property and a required workflowId for the route's path.
 */
#include "mcpcore/tools/collection_parameters.hpp"
#include "mcpcore/tools/filter_vocabularies.hpp"
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/tools.hpp"
#include "mcpcore/tools/workflow_parameters.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewWorkflowsListRunsMCPTool() {
  // A lambda is used so the properties object can be extended before it is encoded; it runs once,
  // on the first call.
  static const std::string schema = [] {
    Value properties = CollectionParameters(WorkflowRunsFilterDescription());
    // variables is added after the collection parameters, but its place in the text depends only
    // on its key.
    properties["variables"] = WorkflowVariablesProperty();
    properties["workflowId"] = Property("string");
    // workflowId is the only required member, so variables stays optional.
    return SchemaText(ToolSchema(std::move(properties), {"workflowId"}));
  }();
  return MakeTool(
      "WorkflowsListRuns",
      "List workflow runs - Returns a paginated list of the runs (individual executions) of a workflow, including "
      "the run's context, current step states and any waiting actions. Use 'filter' and 'q' to narrow the "
      "results, and follow the 'next' link to page through large result sets. **Variables:** workflow variable "
      "values are not returned by default. Pass the 'variables' query parameter \u2014 a comma-separated list of "
      "variable IDs \u2014 to include those variables' values in each run's context. Reading the value of a "
      "**secret** (password) variable additionally requires the 'Workflows.Runs.ReadSecrets' scope; requesting a "
      "secret variable without it returns '401'. **Required scope:** 'Workflows.Runs.Read' (Read-only access to "
      "workflow runs)",
      schema);
}

}  // namespace ovmcp::mcpcore::tools
