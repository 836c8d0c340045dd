#pragma once
// The read tools: one constructor per tool, each returning the tool's name, description and
// input schema text (annotations are added when the tool is registered).
#include "platform/mcp/tool.hpp"

namespace ovmcp::mcpcore::tools {

mcp::Tool NewApplicationsGetMCPTool();
mcp::Tool NewApplicationsGetCategoriesMCPTool();
mcp::Tool NewApplicationsGetCustomFieldsMCPTool();
mcp::Tool NewApplicationsListMCPTool();
mcp::Tool NewApplicationsListUsersMCPTool();
mcp::Tool NewAssetsGetMCPTool();
mcp::Tool NewAssetsGetCustomFieldsMCPTool();
mcp::Tool NewAssetsListMCPTool();
mcp::Tool NewAuditLogLogsMCPTool();
mcp::Tool NewContractsGetMCPTool();
mcp::Tool NewContractsListMCPTool();
mcp::Tool NewPeopleGetMCPTool();
mcp::Tool NewPeopleListMCPTool();
mcp::Tool NewPeopleTeamMCPTool();
mcp::Tool NewPeopleTeamListMCPTool();
mcp::Tool NewPeopleTeamTreeMCPTool();
mcp::Tool NewPersonAppsListMCPTool();
mcp::Tool NewScimResourceTypeGetResourceTypesMCPTool();
mcp::Tool NewScimResourceTypeGetUserResourceTypeMCPTool();
mcp::Tool NewScimUserGetUserMCPTool();
mcp::Tool NewScimUserGetUsersMCPTool();
mcp::Tool NewWorkflowsGetMCPTool();
mcp::Tool NewWorkflowsGetRunMCPTool();
mcp::Tool NewWorkflowsListMCPTool();
mcp::Tool NewWorkflowsListRunsMCPTool();

}  // namespace ovmcp::mcpcore::tools
