/*
 * Builds the PersonAppsList tool: the collection parameters with the person-apps filter
 * vocabulary, plus a required id. The schema text is built on the first call and reused after
 * that.
 */
#include "mcpcore/tools/collection_parameters.hpp"
#include "mcpcore/tools/filter_vocabularies.hpp"
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewPersonAppsListMCPTool() {
  static const std::string schema = [] {
    Value properties = CollectionParameters(PersonAppsFilterDescription());
    // id goes into the same object as the collection parameters. Keys are written in byte order,
    // so its place in the text depends only on its name.
    properties["id"] = Property("string", "The person's Varnetis ID (UUID) or an email address.");
    return SchemaText(ToolSchema(std::move(properties), {"id"}));
  }();
  return MakeTool("PersonAppsList",
                  "List a person's applications - Returns a paginated list of the applications a person has an "
                  "account on, identified by their Varnetis ID or email address. If an email address matches more "
                  "than one person a 409 Conflict is returned. **Required scope:** 'People.Read' (Read-only access "
                  "to people and teams)",
                  schema);
}

}  // namespace ovmcp::mcpcore::tools
