/*
 * Defines the PeoplePatch tool: a path parameter id and a closed body of person fields. Every
 * field may be null, and none is wrapped in ReadOnly. The alternatives lineManagerEmail or
 * lineManagerId, and teamIds or teams, are declared as separate members, and their mutual
 * exclusion is stated only in the descriptions. The schema text is built once into a static.
 */
#include "mcpcore/tools/enumerations.hpp"
#include "mcpcore/writeroutes/body_schemas.hpp"
#include "mcpcore/writeroutes/writeroutes.hpp"

namespace ovmcp::mcpcore::writeroutes {

using namespace tools;

mcp::Tool NewPeoplePatchMCPTool() {
  // Unlike the application and device patch tools, the path id has no description. personType
  // takes its values from the person type enumeration through allOf, while employeeType is free
  // text.
  static const std::string schema = BodyToolSchema(
      "id", Property("string"),
      "Selected person fields to update. Omitted fields are left unchanged; fields set to null are cleared.",
      Object({
          {"aliases", NullableStringList("Additional email addresses linked to this person")},
          {"costCenter", NullableString("Cost center. A matching cost center is found or created.")},
          {"email", NullableString("Primary email address")},
          {"employeeId", NullableString("Employee ID")},
          {"employeeType",
           NullableString("A free-text employee type (e.g. full-time, part-time). Distinct from personType.")},
          {"firstName", NullableString("First name")},
          {"jobTitle", NullableString("Job title")},
          {"lastName", NullableString("Last name")},
          {"leavingDate", NullableDateTime("(ISO format) Date the person left, or is due to leave, the "
                                           "organization. Pass null to clear.")},
          {"lineManagerEmail",
           NullableString("Set the line manager by email address. Mutually exclusive with lineManagerId.")},
          {"lineManagerId",
           NullableString("Set the line manager by Varnetis person ID. Mutually exclusive with lineManagerEmail.")},
          {"location",
           NullableString("A description of the person's location. A matching location is found or created.")},
          {"loginName", NullableString("The person's login name on the local domain, used by the Browser "
                                       "Extension Helper.")},
          {"personType", NullAllOf(PersonTypeEnumeration(),
                                   "Classifies the person: Employee, Contractor, ServiceAccount or External. "
                                   "Distinct from the free-text employeeType.")},
          {"startDate", NullableDateTime("(ISO format) Date the person joined the organization. Pass null to clear.")},
          {"teamIds",
           NullableStringList("Replace the person's team memberships by team ID. Mutually exclusive with teams.")},
          {"teams", Property(Nullable("array"),
                             "Replace the person's team memberships by team (ID or name). Mutually exclusive "
                             "with teamIds.",
                             {{"items", TeamsItem()}})},
      }));
  // The tool description is only the shared people write scope line, so the partial-update rules
  // appear only in the body description.
  return MakeTool("PeoplePatch", kPeopleWriteDescription, schema);
}

}  // namespace ovmcp::mcpcore::writeroutes
