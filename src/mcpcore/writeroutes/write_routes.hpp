#pragma once
// The write route table: the 12 operations offered only when writes are enabled.
#include <vector>

#include "mcpcore/route.hpp"

namespace ovmcp::mcpcore::writeroutes {

// In table order; registered after the read routes.
const std::vector<mcpcore::Route>& WriteRoutes();

}  // namespace ovmcp::mcpcore::writeroutes
