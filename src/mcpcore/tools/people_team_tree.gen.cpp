/*
 * Builds the PeopleTeamTree tool, which matches PeopleTeamList except for its name.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewPeopleTeamTreeMCPTool() { return MakeTool("PeopleTeamTree", kPeopleReadDescription, NoArgumentsSchema()); }

}  // namespace ovmcp::mcpcore::tools
