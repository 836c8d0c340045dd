/*
 * Builds the WorkflowsFireSignal tool, which takes only flat string fields and no body.
 * WriteRoutes places the four required identifiers into the POST path and sends iterationId as a
 * query parameter.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/writeroutes/writeroutes.hpp"

namespace ovmcp::mcpcore::writeroutes {

using namespace tools;

mcp::Tool NewWorkflowsFireSignalMCPTool() {
  // The required list names the same four fields, in the same order, as the route's pathParams.
  // iterationId is left out so it can be omitted for a step that is not inside a loop. The static
  // means the text is built only once.
  static const std::string schema = SchemaText(ToolSchema(
      Object({
          {"activityId", Property("string", "The ID of the waiting step the signal is fired on.")},
          {"iterationId", Property("string", "Optional iteration ID, for a step inside a loop.")},
          {"runId", Property("string", "The run's ID.")},
          {"signalName", Property("string", "The name of the signal to fire (one of the step's waiting actions).")},
          {"workflowId", Property("string", "The workflow's ID.")},
      }),
      {"workflowId", "runId", "activityId", "signalName"}));
  return MakeTool(
      "WorkflowsFireSignal",
      "Fire a signal - Fires a named signal (for example an approval or rejection) on a workflow step that is "
      "currently waiting for input, allowing the run to continue. The valid signals for a waiting step \u2014 and "
      "the URL to call to fire each one \u2014 are listed under the step's 'waiting.actions' in the run's "
      "response, so a client can simply 'POST' to the supplied 'href'. Returns '200' when the signal was fired and "
      "the run advanced. Returns '409' if the step is no longer waiting (for example it has already been signalled "
      "or has timed out), and '404' if the run or workflow cannot be found. **Required scope:** "
      "'Workflows.Runs.Execute' (Execute workflow run actions)",
      schema);
}

}  // namespace ovmcp::mcpcore::writeroutes
