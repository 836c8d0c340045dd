#pragma once
// The write tools: one constructor per tool, each returning the tool's name, description and
// input schema text (annotations are added when the tool is registered).
#include "platform/mcp/tool.hpp"

namespace ovmcp::mcpcore::writeroutes {

mcp::Tool NewApplicationsPatchMCPTool();
mcp::Tool NewApplicationsPostMCPTool();
mcp::Tool NewAssetsDeleteMCPTool();
mcp::Tool NewAssetsPatchMCPTool();
mcp::Tool NewAssetsPutMCPTool();
mcp::Tool NewContractsDeleteMCPTool();
mcp::Tool NewContractsPutMCPTool();
mcp::Tool NewPeopleDeleteTeamMCPTool();
mcp::Tool NewPeoplePatchMCPTool();
mcp::Tool NewPeoplePutMCPTool();
mcp::Tool NewPeoplePutTeamMCPTool();
mcp::Tool NewWorkflowsFireSignalMCPTool();

}  // namespace ovmcp::mcpcore::writeroutes
