/*
 * Holds the write route table, built once through the route() helper. route() fixes what every
 * write shares: never read-only, never a collection, no pagination. It derives the remaining
 * fields from the tool constructor and its Body and Effect arguments.
 */
#include "mcpcore/writeroutes/write_routes.hpp"

#include "mcpcore/writeroutes/writeroutes.hpp"

namespace ovmcp::mcpcore::writeroutes {
namespace {

// There are only two choices, so HasBody and BodyRequired are always set together and no write
// route has an optional body.
enum class Body { kNone, kRequired };
// kAdditive: the call only adds a record and changes nothing that exists.
enum class Effect { kAdditive, kDestructive };

// Effect defaults to kDestructive, so DestructiveHint is cleared only where a row passes
// kAdditive. queryParams comes after effect, which is why the workflow row must spell out
// Effect::kDestructive to reach its iterationId.
Route route(std::string toolset, std::string method, ToolConstructor tool, std::string path,
            std::vector<std::string> pathParams, Body body, Effect effect = Effect::kDestructive,
            std::vector<std::string> queryParams = {}) {
  // Name comes from calling the tool constructor while the table is built, so it always matches
  // the tool's own name.
  return Route{
      .NewTool = tool,
      .Name = tool().name,
      .Method = std::move(method),
      .Path = std::move(path),
      .PathParams = std::move(pathParams),
      .QueryParams = std::move(queryParams),
      .HasBody = body == Body::kRequired,
      .BodyRequired = body == Body::kRequired,
      .ReadOnlyHint = false,
      .DestructiveHint = effect == Effect::kDestructive,
      .Collection = false,
      .Pagination = "",
      .Toolset = std::move(toolset),
  };
}

}  // namespace

const std::vector<Route>& WriteRoutes() {
  // Built on the first call and kept afterwards. The two team rows use the "teams" toolset even
  // though their tools and paths sit under people, so they are grouped apart from the person
  // writes.
  static const std::vector<Route> routes = {
      route("applications", "PATCH", NewApplicationsPatchMCPTool, "/api/apps/v1/{appId}", {"appId"}, Body::kRequired),
      route("applications", "POST", NewApplicationsPostMCPTool, "/api/apps/v1", {}, Body::kRequired, Effect::kAdditive),
      route("assets", "DELETE", NewAssetsDeleteMCPTool, "/api/assets/v1/{id}", {"id"}, Body::kNone),
      route("assets", "PATCH", NewAssetsPatchMCPTool, "/api/assets/v1/{id}", {"id"}, Body::kRequired),
      route("assets", "PUT", NewAssetsPutMCPTool, "/api/assets/v1/{id}", {"id"}, Body::kRequired),
      route("contracts", "DELETE", NewContractsDeleteMCPTool, "/api/contracts/v1/{id}", {"id"}, Body::kNone),
      route("contracts", "PUT", NewContractsPutMCPTool, "/api/contracts/v1", {}, Body::kRequired),
      route("teams", "DELETE", NewPeopleDeleteTeamMCPTool, "/api/people/v1/teams/{id}", {"id"}, Body::kNone),
      route("people", "PATCH", NewPeoplePatchMCPTool, "/api/people/v1/{id}", {"id"}, Body::kRequired),
      route("people", "PUT", NewPeoplePutMCPTool, "/api/people/v1/{id}", {"id"}, Body::kRequired),
      route("teams", "PUT", NewPeoplePutTeamMCPTool, "/api/people/v1/teams", {}, Body::kRequired),
      route("workflows", "POST", NewWorkflowsFireSignalMCPTool,
            "/api/workflows/v1/{workflowId}/runs/{runId}/firedSignals/{activityId}/{signalName}",
            {"workflowId", "runId", "activityId", "signalName"}, Body::kNone, Effect::kDestructive, {"iterationId"}),
  };
  return routes;
}

}  // namespace ovmcp::mcpcore::writeroutes
