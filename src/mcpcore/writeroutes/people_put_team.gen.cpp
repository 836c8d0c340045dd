/*
 * Builds the PeoplePutTeam tool, whose whole input is a team body of id, name and parentId.
 */
#include "mcpcore/writeroutes/body_schemas.hpp"
#include "mcpcore/writeroutes/writeroutes.hpp"

namespace ovmcp::mcpcore::writeroutes {

using namespace tools;

mcp::Tool NewPeoplePutTeamMCPTool() {
  // No route-parameter arguments come before the body, which matches /api/people/v1/teams having
  // no path parameters.
  static const std::string schema = BodyToolSchema(
      "The fields you can set when creating or updating a team.",
      Object({
          {"id", NullableString("The team's unique ID. Omit to create a new team; supply to update an existing one.")},
          {"name", NullableString("The team's name")},
          {"parentId", NullableString("The ID of the parent team. Omit or set null for a root team.")},
      }));
  return MakeTool("PeoplePutTeam", kPeopleWriteDescription, schema);
}

}  // namespace ovmcp::mcpcore::writeroutes
