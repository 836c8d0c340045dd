/*
 * Builds the PeopleList tool: the collection parameters with the people filter vocabulary, under
 * the shared people read description.
 */
#include "mcpcore/tools/collection_parameters.hpp"
#include "mcpcore/tools/filter_vocabularies.hpp"
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewPeopleListMCPTool() {
  // The schema text is built on the first call only, and every later call reuses it.
  static const std::string schema = SchemaText(ToolSchema(CollectionParameters(PeopleFilterDescription())));
  return MakeTool("PeopleList", kPeopleReadDescription, schema);
}

}  // namespace ovmcp::mcpcore::tools
