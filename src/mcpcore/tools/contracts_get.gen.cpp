#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewContractsGetMCPTool() {
  return MakeTool("ContractsGet",
                  "Get a contract - Fetches a single contract by its Varnetis ID or by your own external ID. "
                  "**Required scope:** 'Contracts.Read' (Read-only access to contracts)",
                  ContractIdSchema());
}

}  // namespace ovmcp::mcpcore::tools
