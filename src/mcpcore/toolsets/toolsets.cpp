/*
 * Supplies the fixed table of toolset names and descriptions and the catalogue of every route.
 * Each is a function-local static that is built on the first call and returned by reference after
 * that.
 */
#include "mcpcore/toolsets/toolsets.hpp"

#include "mcpcore/tools/read_routes.hpp"
#include "mcpcore/writeroutes/write_routes.hpp"

namespace ovmcp::mcpcore::toolsets {

const std::vector<ToolsetInfo>& Toolsets() {
  static const std::vector<ToolsetInfo> toolsets = {
      {"applications", "Managed SaaS applications, their categories, custom fields and accounts"},
      {"assets", "Devices and their custom fields"},
      {"audit", "The audit log"},
      {"contracts", "Contracts"},
      {"people", "People and the applications each person uses"},
      {"scim", "Users and resource types over SCIM 2.0"},
      {"teams", "Teams, as a list and as a tree"},
      {"workflows", "Workflows, their runs, and signals to waiting steps"},
  };
  return toolsets;
}

const std::vector<Route>& Catalogue() {
  // The lambda copies the read routes and appends the write routes, so read tools come first.
  // Register in sizes.cpp receives this same vector.
  static const std::vector<Route> routes = [] {
    std::vector<Route> all = tools::ReadRoutes();
    const auto& writes = writeroutes::WriteRoutes();
    all.insert(all.end(), writes.begin(), writes.end());
    return all;
  }();
  return routes;
}

}  // namespace ovmcp::mcpcore::toolsets
