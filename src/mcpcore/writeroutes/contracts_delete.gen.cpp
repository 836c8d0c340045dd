/*
 * Defines the ContractsDelete tool. It takes its arguments from the shared contract ID schema, and
 * its description says a contract can be identified by either kind of ID.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/writeroutes/writeroutes.hpp"

namespace ovmcp::mcpcore::writeroutes {

mcp::Tool NewContractsDeleteMCPTool() {
  return tools::MakeTool("ContractsDelete",
                         "Delete a contract - Deletes a contract by its Varnetis ID or by your own external ID. "
                         "**Required scope:** 'Contracts.Write' (Write access to contracts)",
                         tools::ContractIdSchema());
}

}  // namespace ovmcp::mcpcore::writeroutes
