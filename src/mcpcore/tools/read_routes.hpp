#pragma once
// The read route table: the 25 GET operations offered on every start.
#include <vector>

#include "mcpcore/route.hpp"

namespace ovmcp::mcpcore::tools {

// In table order, which is the order of registration.
const std::vector<mcpcore::Route>& ReadRoutes();

}  // namespace ovmcp::mcpcore::tools
