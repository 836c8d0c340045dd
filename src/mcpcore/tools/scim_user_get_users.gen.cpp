/*
 * Builds the ScimUserGetUsers tool, the only read route paged SCIM-style by startIndex and count
 * instead of by cursor. Its three properties match the query parameters of its route, and none of
 * them is required. The schema and the description are both static texts built on the first call.
 * Concat joins the shared SCIM filtering link and the example email constant into the filter text
 * and the description.
 */
#include "mcpcore/tools/examples.hpp"
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewScimUserGetUsersMCPTool() {
  // The schema's default and limits are the ones the service publishes, even where the
  // descriptions say otherwise (startIndex is 1-based; count defaults to 100).
  static const std::string schema = SchemaText(ToolSchema(Object({
      {"count",
       Property("integer", "The maximum number of results per page (default and maximum 100).", {{"format", "int32"}})},
      {"filter",
       Property("string", Concat({"An optional SCIM filter expression ([RFC 7644 \u00a73.4.2.2](", kScimFilteringLink,
                                  ")).\nExamples: 'userName eq \"", kExampleEmail,
                                  "\"' (a specific user); 'active eq true'\n(enabled users); 'userName sw \"john\"' "
                                  "(user names starting with \"john\");\n'name.familyName eq \"Smith\"'."}))},
      {"startIndex",
       Property("integer", "The 1-based index of the first result to return.", {{"default", 0}, {"format", "int32"}})},
  })));
  // Concat is needed because kExampleEmail is a separate constant. Because the result is static,
  // the join happens only once.
  static const std::string description = Concat(
      {"List users - Lists users with Varnetis access, following the SCIM 2.0 protocol (RFC 7644). Results are "
       "returned in a SCIM 'ListResponse' envelope ('totalResults', 'itemsPerPage', 'startIndex', 'Resources'). "
       "Paging is SCIM-style \u2014 1-based 'startIndex' plus 'count' (default and maximum 100) \u2014 not the "
       "cursor paging used elsewhere in the Varnetis API. An optional SCIM 'filter' expression (e.g. 'userName eq '",
       kExampleEmail, "'') narrows the results."});
  return MakeTool("ScimUserGetUsers", description, schema);
}

}  // namespace ovmcp::mcpcore::tools
