/*
 * Returns a new string property for the variables parameter. Its description gives the
 * comma-separated ID format and the extra scope that secret variables need.
 */
#include "mcpcore/tools/workflow_parameters.hpp"

#include "mcpcore/tools/schema.hpp"

namespace ovmcp::mcpcore::tools {

Value WorkflowVariablesProperty() {
  return Property("string",
                  "A comma-separated list of workflow variable IDs whose values should be included in each run's "
                  "context. Values are omitted unless requested here. Reading a secret (password) variable "
                  "additionally requires the 'Workflows.Runs.ReadSecrets' scope.");
}

}  // namespace ovmcp::mcpcore::tools
