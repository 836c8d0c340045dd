/*
 * Builds small Route values for the gateway tests. Each route's NewTool makes a tool with the same
 * name as Route::Name, the description "The <name> tool" and an object schema with no properties;
 * the route fields set the method, path, parameters, body flags and hints. Only the GET routes set
 * ReadOnlyHint, DestructiveHint is set on the DELETE and PATCH routes, and appsList is the only
 * collection, paginated by cursor.
 */
#pragma once
// Small routes shaped like the catalogue's, for the gateway's tests.
#include "mcpcore/route.hpp"

namespace ovmcp::mcpcore::testroutes {

// The description built here is what register_test expects to see on a tool that an alias has
// replaced.
inline mcp::Tool toolNamed(const char* name) {
  mcp::Tool t;
  t.name = name;
  t.description = std::string("The ") + name + " tool";
  t.rawInputSchema = R"({"type": "object"})";
  return t;
}

inline Route appsGet() {
  Route r;
  r.NewTool = [] { return toolNamed("ApplicationsGet"); };
  r.Name = "ApplicationsGet";
  r.Method = "GET";
  r.Path = "/api/apps/v1/{appId}";
  r.PathParams = {"appId"};
  r.ReadOnlyHint = true;
  return r;
}

inline Route appsList() {
  Route r;
  r.NewTool = [] { return toolNamed("ApplicationsList"); };
  r.Name = "ApplicationsList";
  r.Method = "GET";
  r.Path = "/api/apps/v1";
  r.QueryParams = {"filter", "q", "since", "until", "after", "limit"};
  r.ReadOnlyHint = true;
  r.Collection = true;
  r.Pagination = "cursor";
  return r;
}

// Two path parameters, listed in the order their placeholders appear in Path, as the catalogue
// shape test requires of real routes.
inline Route runGet() {
  Route r;
  r.NewTool = [] { return toolNamed("WorkflowsGetRun"); };
  r.Name = "WorkflowsGetRun";
  r.Method = "GET";
  r.Path = "/api/workflows/v1/{workflowId}/runs/{runId}";
  r.PathParams = {"workflowId", "runId"};
  r.QueryParams = {"variables"};
  r.ReadOnlyHint = true;
  return r;
}

inline Route assetsDelete() {
  Route r;
  r.NewTool = [] { return toolNamed("AssetsDelete"); };
  r.Name = "AssetsDelete";
  r.Method = "DELETE";
  r.Path = "/api/assets/v1/{id}";
  r.PathParams = {"id"};
  r.DestructiveHint = true;
  return r;
}

// The only POST route: it has a body that is required, and it leaves both hints false.
inline Route appsCreate() {
  Route r;
  r.NewTool = [] { return toolNamed("ApplicationsCreate"); };
  r.Name = "ApplicationsCreate";
  r.Method = "POST";
  r.Path = "/api/apps/v1";
  r.HasBody = true;
  r.BodyRequired = true;
  return r;
}

// Has a body like appsCreate, but BodyRequired stays false, so the body is optional while the
// route is still marked destructive.
inline Route appsPatch() {
  Route r;
  r.NewTool = [] { return toolNamed("ApplicationsPatch"); };
  r.Name = "ApplicationsPatch";
  r.Method = "PATCH";
  r.Path = "/api/apps/v1/{appId}";
  r.PathParams = {"appId"};
  r.HasBody = true;
  r.DestructiveHint = true;
  return r;
}

}  // namespace ovmcp::mcpcore::testroutes
