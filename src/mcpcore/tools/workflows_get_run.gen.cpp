/*
 * Builds the WorkflowsGetRun tool. It takes a required workflowId and runId, which fill its
 * route's path, and an optional variables property shared with WorkflowsListRuns.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/tools.hpp"
#include "mcpcore/tools/workflow_parameters.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewWorkflowsGetRunMCPTool() {
  // Properties are written in byte order no matter how they are listed here, but required keeps
  // the order given: workflowId, then runId. variables is not in required, so a call may leave it
  // out.
  static const std::string schema = SchemaText(ToolSchema(Object({
                                                              {"runId", Property("string")},
                                                              {"variables", WorkflowVariablesProperty()},
                                                              {"workflowId", Property("string")},
                                                          }),
                                                          {"workflowId", "runId"}));
  return MakeTool("WorkflowsGetRun",
                  "Get a workflow run - Returns the run with the given ID for the workflow, including its context "
                  "and step states, inside a one-item result page (empty if no run has that ID). The 'variables' "
                  "query parameter and the 'Workflows.Runs.ReadSecrets' scope behave as for listing runs. "
                  "**Required scope:** 'Workflows.Runs.Read' (Read-only access to workflow runs)",
                  schema);
}

}  // namespace ovmcp::mcpcore::tools
