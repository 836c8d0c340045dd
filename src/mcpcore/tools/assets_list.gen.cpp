/*
 * Builds the paged device list tool: the shared collection parameters with the device filter
 * description, made into schema text on the first call.
 */
#include "mcpcore/tools/collection_parameters.hpp"
#include "mcpcore/tools/filter_vocabularies.hpp"
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewAssetsListMCPTool() {
  // The device vocabulary has a number field and custom fields, so this filter text carries number
  // and custom-field lines.
  static const std::string schema = SchemaText(ToolSchema(CollectionParameters(AssetsFilterDescription())));
  return MakeTool("AssetsList",
                  "List devices - Returns a paginated list of the devices in your organization. Use 'filter' and "
                  "'q' to narrow the results, and follow the 'next' link (also provided in the 'link' response "
                  "header) to page through large result sets. **Required scope:** 'Assets.Read' (Read-only access "
                  "to devices)",
                  schema);
}

}  // namespace ovmcp::mcpcore::tools
