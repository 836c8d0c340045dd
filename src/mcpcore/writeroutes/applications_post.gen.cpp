/*
 * Defines the ApplicationsPost tool. Its only argument is a body object describing the new
 * application. There is no path parameter, so the single-argument BodyToolSchema overload is used.
 * The body's descriptions carry rules the property types do not express: exactly one of
 * globalAppId and globalAppName must be given, and vendorName is needed when the name does not
 * match the global catalogue.
 */
#include "mcpcore/tools/enumerations.hpp"
#include "mcpcore/writeroutes/body_schemas.hpp"
#include "mcpcore/writeroutes/writeroutes.hpp"

namespace ovmcp::mcpcore::writeroutes {

using namespace tools;

mcp::Tool NewApplicationsPostMCPTool() {
  // The schema is serialised once into a static. vendorId stays in the body but is wrapped in
  // ReadOnly and described as unused. status is limited to the application status values.
  static const std::string schema = BodyToolSchema(
      "The details used to create an application",
      Object({
          {"customFields", OpenCustomFields("Custom field values, keyed by the field's lookup key")},
          {"globalAppId", NullableString("The ID of the application in the global application catalog. Provide "
                                         "this or globalAppName (exactly one).")},
          {"globalAppName", NullableString("The name of the application in the global application catalog. "
                                           "Provide this or globalAppId (exactly one).")},
          {"instanceName",
           NullableString("The instance name, used to distinguish multiple instances of the same application")},
          {"roles", Property(Nullable("array"),
                             "The application's owner roles and their members. Members are matched by ID, email "
                             "or name.",
                             {{"items", RoleItem()}})},
          {"status", Property(Nullable("string"), "The application's status. Defaults to New.",
                              {{"enum", ApplicationStatusValues()}})},
          {"vendorId", ReadOnly(NullableString("Not used; supply vendorName instead."))},
          {"vendorName", NullableString("The vendor name. Required when globalAppName does not match a global "
                                        "application; a local vendor is created.")},
      }));
  // The description restates the one-of rule, the 409 reply for an application that already
  // exists, and the required scope.
  return MakeTool("ApplicationsPost",
                  "Create an application - Adds a managed application to your organization. Identify the "
                  "underlying app with either 'globalAppId' or 'globalAppName' (exactly one is required). When "
                  "supplying a name that does not match an app in the global catalog, supply 'vendorName' and a "
                  "new local vendor is created. Returns 409 if the application already exists. **Required "
                  "scope:** 'Apps.Write' (Write access to applications)",
                  schema);
}

}  // namespace ovmcp::mcpcore::writeroutes
