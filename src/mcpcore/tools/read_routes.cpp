#include "mcpcore/tools/read_routes.hpp"

#include "mcpcore/tools/collection_parameters.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {
namespace {

Route get(ToolConstructor tool, std::string path, std::vector<std::string> pathParams = {},
          std::vector<std::string> queryParams = {}) {
  return Route{
      .NewTool = tool,
      .Method = "GET",
      .Path = std::move(path),
      .PathParams = std::move(pathParams),
      .QueryParams = std::move(queryParams),
      .HasBody = false,
      .BodyRequired = false,
      .ReadOnlyHint = true,
      .DestructiveHint = false,
      .Collection = false,
      .Pagination = "",
  };
}

// A list operation: one page of a collection, paged as `pagination` says.
Route list(ToolConstructor tool, std::string path, std::vector<std::string> pathParams,
           std::vector<std::string> queryParams, std::string pagination) {
  Route route = get(tool, std::move(path), std::move(pathParams), std::move(queryParams));
  route.Collection = true;
  route.Pagination = std::move(pagination);
  return route;
}

// A cursor-paged list taking the collection parameters, plus `extraQuery` after them.
Route cursorList(ToolConstructor tool, std::string path, std::vector<std::string> pathParams = {},
                 const std::vector<std::string>& extraQuery = {}) {
  std::vector<std::string> query = CollectionQueryParams();
  query.insert(query.end(), extraQuery.begin(), extraQuery.end());
  return list(tool, std::move(path), std::move(pathParams), std::move(query), "cursor");
}

}  // namespace

const std::vector<Route>& ReadRoutes() {
  static const std::vector<Route> routes = {
      get(NewApplicationsGetMCPTool, "/api/apps/v1/{appId}", {"appId"}),
      get(NewApplicationsGetCategoriesMCPTool, "/api/apps/v1/categories"),
      cursorList(NewApplicationsGetCustomFieldsMCPTool, "/api/apps/v1/customfields"),
      cursorList(NewApplicationsListMCPTool, "/api/apps/v1"),
      cursorList(NewApplicationsListUsersMCPTool, "/api/apps/v1/{appId}/users", {"appId"}),
      get(NewAssetsGetMCPTool, "/api/assets/v1/{id}", {"id"}),
      cursorList(NewAssetsGetCustomFieldsMCPTool, "/api/assets/v1/customfields"),
      cursorList(NewAssetsListMCPTool, "/api/assets/v1"),
      cursorList(NewAuditLogLogsMCPTool, "/api/audit/v1/logs"),
      get(NewContractsGetMCPTool, "/api/contracts/v1/{id}", {"id"}),
      cursorList(NewContractsListMCPTool, "/api/contracts/v1"),
      get(NewPeopleGetMCPTool, "/api/people/v1/{id}", {"id"}),
      cursorList(NewPeopleListMCPTool, "/api/people/v1"),
      get(NewPeopleTeamMCPTool, "/api/people/v1/teams/{id}", {"id"}),
      get(NewPeopleTeamListMCPTool, "/api/people/v1/teams/list"),
      get(NewPeopleTeamTreeMCPTool, "/api/people/v1/teams/tree"),
      cursorList(NewPersonAppsListMCPTool, "/api/people/v1/{id}/apps", {"id"}),
      get(NewScimResourceTypeGetResourceTypesMCPTool, "/api/scim/v2/ResourceTypes", {}, {"filter"}),
      get(NewScimResourceTypeGetUserResourceTypeMCPTool, "/api/scim/v2/ResourceTypes/User"),
      get(NewScimUserGetUserMCPTool, "/api/scim/v2/Users/{userId}", {"userId"}),
      list(NewScimUserGetUsersMCPTool, "/api/scim/v2/Users", {}, {"startIndex", "count", "filter"}, "scim"),
      get(NewWorkflowsGetMCPTool, "/api/workflows/v1/{workflowId}", {"workflowId"}),
      get(NewWorkflowsGetRunMCPTool, "/api/workflows/v1/{workflowId}/runs/{runId}", {"workflowId", "runId"},
          {"variables"}),
      cursorList(NewWorkflowsListMCPTool, "/api/workflows/v1"),
      cursorList(NewWorkflowsListRunsMCPTool, "/api/workflows/v1/{workflowId}/runs", {"workflowId"}, {"variables"}),
  };
  return routes;
}

}  // namespace ovmcp::mcpcore::tools
