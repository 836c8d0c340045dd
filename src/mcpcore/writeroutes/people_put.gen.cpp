/*
 * Builds the PeoplePut tool: an input schema made of a string route id and a person object as the
 * request body, which MakeTool joins to the description shared with the other people writes. The
 * body mixes fields a caller may set with fields wrapped in ReadOnly. The descriptions of the
 * ReadOnly fields say they are derived (costCenterId and the location details) or recorded by the
 * service (created and modified stamps, status). The line-manager and team fields each offer
 * alternative forms. The schema states that these forms exclude one another only in description
 * text, not as a schema constraint.
 */
#include "mcpcore/tools/enumerations.hpp"
#include "mcpcore/tools/user_reference.hpp"
#include "mcpcore/writeroutes/body_schemas.hpp"
#include "mcpcore/writeroutes/writeroutes.hpp"

namespace ovmcp::mcpcore::writeroutes {

using namespace tools;

// "due to lave" is the service's own wording and is kept as published.
mcp::Tool NewPeoplePutMCPTool() {
  // Function-local static, so the schema text is built on the first call and every later call
  // reuses it, including the call that route() makes to read the tool's name. The leading "id" and
  // Property("string") describe the route parameter that fills {id} in /api/people/v1/{id}. The
  // Object after the description is the body. Nullable types let a caller send null, which the
  // startDate and leavingDate descriptions define as clearing the date.
  static const std::string schema = BodyToolSchema(
      "id", Property("string"), "The details used to create or replace a person",
      Object({
          {"aliases", NullableStringList("Email addresses linked to this person")},
          {"costCenter", NullableString("Cost center. A matching cost center is found or created when set.")},
          {"costCenterId", ReadOnly(NullableString("The ID of the cost center (derived from costCenter)"))},
          {"createdBy",
           ReadOnly(Untyped("The user that created the person record", {{"allOf", AllOf(UserReference())}}))},
          {"createdDtm", ReadOnly(NullableDateTime("The timestamp for when the person record was created"))},
          {"customFields", ReadOnly(Property(Nullable("object"), "Custom field values",
                                             {{"additionalProperties", CustomFieldValueObject()}}))},
          {"email", NullableString("Primary email address")},
          {"employeeId", NullableString("Employee ID")},
          {"employeeType",
           NullableString("A free-text employee type (e.g. full-time, part-time). Distinct from personType.")},
          {"firstName", NullableString("First name")},
          {"id", NullableString("The person's Varnetis ID. May be supplied here instead of in the route; must "
                                "match the route id if both are given.")},
          {"jobTitle", NullableString("Job title")},
          {"lastModifiedBy",
           ReadOnly(Untyped("The user that last modified the person record", {{"allOf", AllOf(UserReference())}}))},
          {"lastModifiedDtm", ReadOnly(NullableDateTime("The timestamp for when the person record was last modified"))},
          {"lastName", NullableString("Last name")},
          {"leavingDate", NullableDateTime("(ISO format) Date that the person left the organization or is due to "
                                           "lave. Passing null clears the date.")},
          {"lineManager",
           NullAllOf(LineManagerObject(),
                     "The person's line manager. On input, set it by the line manager's id or email (other fields "
                     "are ignored); alternatively use lineManagerId or lineManagerEmail. These three forms are "
                     "mutually exclusive.")},
          {"lineManagerEmail", NullableString("Set the line manager by email address. Mutually exclusive with "
                                              "lineManager and lineManagerId.")},
          {"lineManagerId", NullableString("Set the line manager by Varnetis person ID. Mutually exclusive with "
                                           "lineManager and lineManagerEmail.")},
          {"location", NullableString("A description of the user's location. A matching location is found or "
                                      "created when set.")},
          {"locationCountryCode", ReadOnly(NullableString("The user's country (derived from location)"))},
          {"locationId", ReadOnly(NullableString("The location's unique identifier (derived from location)"))},
          {"locationTimezone", ReadOnly(NullableString("The IANA time zone name of the user's location, e.g. "
                                                       "'America/New_York' (derived from location)"))},
          {"loginName", NullableString("The person's login name on the local domain. Used in conjunction with the "
                                       "Varnetis Browser Extension Helper to determine the identity of the logged "
                                       "in user.")},
          {"organizationalUnit", ReadOnly(NullableString("The organizational unit, sourced from directory "
                                                         "integrations (e.g. Google Workspace, Active Directory)."))},
          {"personType", NullAllOf(PersonTypeEnumeration(),
                                   "Classifies the person: Employee, Contractor, ServiceAccount or External. "
                                   "Distinct from the free-text employeeType.")},
          {"personalAddress", ReadOnly(NullAllOf(AddressObject(), "Home address"))},
          {"phoneNumber", ReadOnly(NullableString("Phone number"))},
          {"startDate", NullableDateTime("(ISO format) Date that the person joined the organization. Passing null "
                                         "clears the date.")},
          {"status", ReadOnly(Untyped("Status (new, terminated, etc)", {{"allOf", AllOf(PersonStatusEnumeration())}}))},
          {"teamIds", NullableStringList("Team memberships by team ID. Mutually exclusive with teams.")},
          {"teams", Property(Nullable("array"),
                             "The teams the person belongs to. When creating or replacing, supply teams by ID, or "
                             "by name (a team is created if the name is not found); mutually exclusive with "
                             "teamIds.",
                             {{"items", TeamsItem()}})},
          {"timezone", NullableString("The person's IANA time zone name, e.g. 'America/New_York'")},
          {"userName", ReadOnly(NullableString("The user's logon name (from integrations)"))},
      }));
  // route() in write_routes.cpp stores this name as Route::Name, so renaming the tool renames the
  // route. kPeopleWriteDescription is the same text PeoplePutTeam uses, so only the schema
  // descriptions tell the two people writes apart.
  return MakeTool("PeoplePut", kPeopleWriteDescription, schema);
}

}  // namespace ovmcp::mcpcore::writeroutes
