/*
 * Builds the table of read routes, which pairs each read tool constructor with its HTTP path, path
 * parameters, query parameters and toolset. The three helpers build on each other. get fills in a
 * plain GET route, and list turns that route into a collection with a paging style. cursorList
 * puts the shared collection query parameters first and picks cursor paging. ReadRoutes builds the
 * table once and returns a reference to it.
 */
#include "mcpcore/tools/read_routes.hpp"

#include "mcpcore/tools/collection_parameters.hpp"
#include "mcpcore/tools/tools.hpp"

namespace ovmcp::mcpcore::tools {
namespace {

// Sets every field of the route: read-only, non-destructive, no body and not a collection. The
// name comes from calling the constructor, so the route's name is always the name of the tool it
// builds.
Route get(std::string toolset, ToolConstructor tool, std::string path, std::vector<std::string> pathParams = {},
          std::vector<std::string> queryParams = {}) {
  return Route{
      .NewTool = tool,
      .Name = tool().name,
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
      .Toolset = std::move(toolset),
  };
}

// A list operation: one page of a collection, paged as `pagination` says.
Route list(std::string toolset, ToolConstructor tool, std::string path, std::vector<std::string> pathParams,
           std::vector<std::string> queryParams, std::string pagination) {
  // Starts from a plain GET route and changes only Collection and Pagination, so every other field
  // keeps get's values.
  Route route = get(std::move(toolset), tool, std::move(path), std::move(pathParams), std::move(queryParams));
  route.Collection = true;
  route.Pagination = std::move(pagination);
  return route;
}

// A cursor-paged list taking the collection parameters, plus `extraQuery` after them.
Route cursorList(std::string toolset, ToolConstructor tool, std::string path, std::vector<std::string> pathParams = {},
                 const std::vector<std::string>& extraQuery = {}) {
  // The collection parameters come first. For example, the workflow runs route gets
  // CollectionQueryParams() followed by variables, with workflowId as its only path parameter.
  std::vector<std::string> query = CollectionQueryParams();
  query.insert(query.end(), extraQuery.begin(), extraQuery.end());
  return list(std::move(toolset), tool, std::move(path), std::move(pathParams), std::move(query), "cursor");
}

}  // namespace

const std::vector<Route>& ReadRoutes() {
  // This is a function-local static, so it is built on the first call and reused after that. The
  // SCIM users route is the only one that calls list directly, with startIndex, count and filter
  // and "scim" paging, instead of cursor paging. The people and team read tools are split across
  // the people and teams toolsets.
  static const std::vector<Route> routes = {
      get("applications", NewApplicationsGetMCPTool, "/api/apps/v1/{appId}", {"appId"}),
      get("applications", NewApplicationsGetCategoriesMCPTool, "/api/apps/v1/categories"),
      cursorList("applications", NewApplicationsGetCustomFieldsMCPTool, "/api/apps/v1/customfields"),
      cursorList("applications", NewApplicationsListMCPTool, "/api/apps/v1"),
      cursorList("applications", NewApplicationsListUsersMCPTool, "/api/apps/v1/{appId}/users", {"appId"}),
      get("assets", NewAssetsGetMCPTool, "/api/assets/v1/{id}", {"id"}),
      cursorList("assets", NewAssetsGetCustomFieldsMCPTool, "/api/assets/v1/customfields"),
      cursorList("assets", NewAssetsListMCPTool, "/api/assets/v1"),
      cursorList("audit", NewAuditLogLogsMCPTool, "/api/audit/v1/logs"),
      get("contracts", NewContractsGetMCPTool, "/api/contracts/v1/{id}", {"id"}),
      cursorList("contracts", NewContractsListMCPTool, "/api/contracts/v1"),
      get("people", NewPeopleGetMCPTool, "/api/people/v1/{id}", {"id"}),
      cursorList("people", NewPeopleListMCPTool, "/api/people/v1"),
      get("teams", NewPeopleTeamMCPTool, "/api/people/v1/teams/{id}", {"id"}),
      get("teams", NewPeopleTeamListMCPTool, "/api/people/v1/teams/list"),
      get("teams", NewPeopleTeamTreeMCPTool, "/api/people/v1/teams/tree"),
      cursorList("people", NewPersonAppsListMCPTool, "/api/people/v1/{id}/apps", {"id"}),
      get("scim", NewScimResourceTypeGetResourceTypesMCPTool, "/api/scim/v2/ResourceTypes", {}, {"filter"}),
      get("scim", NewScimResourceTypeGetUserResourceTypeMCPTool, "/api/scim/v2/ResourceTypes/User"),
      get("scim", NewScimUserGetUserMCPTool, "/api/scim/v2/Users/{userId}", {"userId"}),
      list("scim", NewScimUserGetUsersMCPTool, "/api/scim/v2/Users", {}, {"startIndex", "count", "filter"}, "scim"),
      get("workflows", NewWorkflowsGetMCPTool, "/api/workflows/v1/{workflowId}", {"workflowId"}),
      get("workflows", NewWorkflowsGetRunMCPTool, "/api/workflows/v1/{workflowId}/runs/{runId}",
          {"workflowId", "runId"}, {"variables"}),
      cursorList("workflows", NewWorkflowsListMCPTool, "/api/workflows/v1"),
      cursorList("workflows", NewWorkflowsListRunsMCPTool, "/api/workflows/v1/{workflowId}/runs", {"workflowId"},
                 {"variables"}),
  };
  return routes;
}

}  // namespace ovmcp::mcpcore::tools
