/*
 * Builds the paged list tool for applications: the six shared collection parameters, with a filter
 * description naming the application fields, turned into schema text once and reused.
 */
#include "mcpcore/tools/collection_parameters.hpp"
#include "mcpcore/tools/filter_vocabularies.hpp"
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewApplicationsListMCPTool() {
  // The filter text is generated from the applications vocabulary, so a field added there reaches
  // this schema without any change here.
  static const std::string schema = SchemaText(ToolSchema(CollectionParameters(ApplicationsFilterDescription())));
  return MakeTool("ApplicationsList",
                  "List applications - Returns a paginated list of the applications in your organization. Use "
                  "'filter' and 'q' to narrow the results, and follow the 'next' link (also provided in the 'link' "
                  "response header) to page through large result sets. **Required scope:** 'Apps.Read' (Read-only "
                  "access to applications)",
                  schema);
}

}  // namespace ovmcp::mcpcore::tools
