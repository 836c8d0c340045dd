/*
 * Defines the ApplicationsPatch tool. Its arguments are the application ID, as the path parameter
 * appId, and a closed body object listing the application's fields. The fields a caller may set
 * (customFields, instanceName, roles, status) are plain. Record metadata, vendor, licenses, name
 * and riskLevel are wrapped in ReadOnly. The JSON schema text is built once into a function-local
 * static, and MakeTool pairs it with the tool's name and description on every call.
 */
#include "mcpcore/tools/enumerations.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/user_reference.hpp"
#include "mcpcore/writeroutes/body_schemas.hpp"
#include "mcpcore/writeroutes/writeroutes.hpp"

namespace ovmcp::mcpcore::writeroutes {

using namespace tools;

namespace {

// One entry of the licenses array is a closed object whose members are all wrapped in ReadOnly.
// startDate alone is a plain date-time string, while the other dates are nullable.
Value licenseItem() {
  return ClosedObject(
      Object({
          {"lastModifiedDtm", ReadOnly(NullableDateTime("The timestamp that this data was last updated at"))},
          {"licensePlanId", ReadOnly(NullableString("The licence plan id"))},
          {"name", ReadOnly(NullableString("The name of the license"))},
          {"renewalDate", ReadOnly(NullableDateTime("The renewal date of the license"))},
          {"startDate", ReadOnly(Property("string", "The date the license started", {{"format", "date-time"}}))},
          {"terminatedDate", ReadOnly(NullableDateTime("The date the license was terminated"))},
      }),
      "App license details");
}

}  // namespace

// Each call builds a new mcp::Tool, but every call reuses the same cached schema text.
mcp::Tool NewApplicationsPatchMCPTool() {
  // Because this is static, the schema is assembled and serialised only on the first call.
  // BodyToolSchema places appId beside body and passes both names to ToolSchema. status is a
  // nullable string limited to the application status enumeration values.
  static const std::string schema = BodyToolSchema(
      "appId", Property("string", kApplicationIdDescription),
      "Selected application fields to update. Omitted fields are left unchanged; fields set to null are cleared.",
      Object({
          {"createdBy", ReadOnly(NullAllOf(UserReference(), "The user that created the application record"))},
          {"createdDtm", ReadOnly(NullableDateTime("The timestamp for when the application record was created"))},
          {"customFields", OpenCustomFields("Custom field values to set, keyed by the field's lookup key")},
          {"id", ReadOnly(NullableString("The application's unique ID"))},
          {"instanceName",
           NullableString("The instance name, used to distinguish multiple instances of the same application")},
          {"lastModifiedBy",
           ReadOnly(NullAllOf(UserReference(), "The user that last modified the application record"))},
          {"lastModifiedDtm",
           ReadOnly(NullableDateTime("The timestamp for when the application record was last modified"))},
          {"licenses",
           ReadOnly(Property(Nullable("array"), "The application's license plans", {{"items", licenseItem()}}))},
          {"name", ReadOnly(NullableString(
                       "The application name (read-only; derived from the underlying global application)"))},
          {"riskLevel", ReadOnly(NullableString("Optional OAuth access risk level: Low, Medium or High"))},
          {"roles", Property(Nullable("array"),
                             "Replace the application's owner roles. Members are matched by ID, email or name.",
                             {{"items", RoleItem()}})},
          {"status", Property(Nullable("string"),
                              "The application's status, e.g. New, InReview, Managed, Accepted, Ignored, "
                              "PlanToClose, Closed",
                              {{"enum", ApplicationStatusValues()}})},
          {"vendor", ReadOnly(NullAllOf(VendorObject(), "The application's vendor"))},
      }));
  // The partial-update rules, including the rule that at least one field must be supplied, and the
  // required scope are stated here in the tool description.
  return MakeTool("ApplicationsPatch",
                  "Update selected details of an application - Partially updates an application: only the fields "
                  "present in the request body are changed. Omitting a field leaves it untouched, whereas sending "
                  "an explicit 'null' clears it. At least one field must be supplied. **Required scope:** "
                  "'Apps.Write' (Write access to applications)",
                  schema);
}

}  // namespace ovmcp::mcpcore::writeroutes
