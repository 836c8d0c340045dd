/*
 * Builds the list tool for the accounts on one application: the shared collection parameters plus
 * an appId property, made into schema text once.
 */
#include "mcpcore/tools/collection_parameters.hpp"
#include "mcpcore/tools/filter_vocabularies.hpp"
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewApplicationsListUsersMCPTool() {
  // The lambda runs only while the static is first initialized, so the property map is copied and
  // extended on the first call alone.
  static const std::string schema = [] {
    Value properties = CollectionParameters(ApplicationUsersFilterDescription());
    // Set after the shared parameters, appId gets a type and no description text, unlike the appId
    // of ApplicationsGet.
    properties["appId"] = Property("string");
    return SchemaText(ToolSchema(std::move(properties), {"appId"}));
  }();
  return MakeTool("ApplicationsListUsers",
                  "List application accounts - Returns a paginated list of the accounts (users) on a given "
                  "application. Follow the 'next' link to page through large result sets. **Required scope:** "
                  "'Apps.Users.Read' (Read-only access to application accounts)",
                  schema);
}

}  // namespace ovmcp::mcpcore::tools
