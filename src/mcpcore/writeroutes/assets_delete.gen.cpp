/*
 * Defines the AssetsDelete tool. Its arguments come entirely from the shared device ID schema, and
 * it has no body.
 */
#include "mcpcore/tools/schema.hpp"
#include "mcpcore/tools/shared_schemas.hpp"
#include "mcpcore/writeroutes/writeroutes.hpp"

namespace ovmcp::mcpcore::writeroutes {

mcp::Tool NewAssetsDeleteMCPTool() {
  return tools::MakeTool("AssetsDelete",
                         "Delete a device - Deletes the device with the given Varnetis ID. **Required scope:** "
                         "'Assets.Write' (Write access to devices)",
                         tools::DeviceIdSchema());
}

}  // namespace ovmcp::mcpcore::writeroutes
