#pragma once
// The parameters shared by the list tools that page with the `after` cursor.
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.hpp"

namespace ovmcp::mcpcore::tools {

// The six query parameters in the order they are sent: filter, q, since, until, after, limit.
const std::vector<std::string>& CollectionQueryParams();

// Their schema properties; only the description of `filter` differs between tools.
json::Value CollectionParameters(std::string_view filterDescription);

}  // namespace ovmcp::mcpcore::tools
