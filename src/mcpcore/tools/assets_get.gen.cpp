/*
 * Builds the tool that fetches one device; the schema for its ID comes from DeviceIdSchema rather
 * than being built here.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewAssetsGetMCPTool() {
  return MakeTool("AssetsGet",
                  "Get a device - Fetches a single device by its Varnetis ID. **Required scope:** 'Assets.Read' "
                  "(Read-only access to devices)",
                  DeviceIdSchema());
}

}  // namespace ovmcp::mcpcore::tools
