/*
 * Builds the PeopleTeamList tool from the shared people read description and a schema with no
 * arguments.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewPeopleTeamListMCPTool() { return MakeTool("PeopleTeamList", kPeopleReadDescription, NoArgumentsSchema()); }

}  // namespace ovmcp::mcpcore::tools
