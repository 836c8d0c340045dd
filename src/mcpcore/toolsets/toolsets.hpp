#pragma once
// Toolsets: the areas of the API by which users choose the tools a server offers. The toolset
// of a tool is a field of its route (read_routes.cpp, write_routes.cpp); here they are named
// and described, and the whole catalogue is put together.
#include <string_view>
#include <vector>

#include "mcpcore/route.hpp"

namespace ovmcp::mcpcore::toolsets {

struct ToolsetInfo {
  std::string_view name;
  std::string_view description;
};

// Every toolset, in name order.
const std::vector<ToolsetInfo>& Toolsets();

// The word that stands for every toolset in --toolsets.
inline constexpr std::string_view kAll = "all";

// The read routes followed by the write routes: the tools served with writes enabled, in
// that order.
const std::vector<Route>& Catalogue();

}  // namespace ovmcp::mcpcore::toolsets
