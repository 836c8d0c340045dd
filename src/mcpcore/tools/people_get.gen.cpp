/*
 * Builds the PeopleGet tool from the shared people read description and one required, undescribed
 * string id.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewPeopleGetMCPTool() { return MakeTool("PeopleGet", kPeopleReadDescription, PeopleIdSchema()); }

}  // namespace ovmcp::mcpcore::tools
