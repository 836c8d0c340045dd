/*
 * Defines the PeopleDeleteTeam tool from the shared people ID schema, with the scope line as its
 * whole description.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/writeroutes/body_schemas.hpp"
#include "mcpcore/writeroutes/writeroutes.hpp"

namespace ovmcp::mcpcore::writeroutes {

mcp::Tool NewPeopleDeleteTeamMCPTool() {
  return tools::MakeTool("PeopleDeleteTeam", kPeopleWriteDescription, tools::PeopleIdSchema());
}

}  // namespace ovmcp::mcpcore::writeroutes
