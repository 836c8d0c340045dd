/*
 * Builds the PeopleTeam tool, which shares both its description and its one required id schema
 * with PeopleGet.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewPeopleTeamMCPTool() { return MakeTool("PeopleTeam", kPeopleReadDescription, PeopleIdSchema()); }

}  // namespace ovmcp::mcpcore::tools
