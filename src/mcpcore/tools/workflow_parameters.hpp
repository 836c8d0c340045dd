#pragma once
// The `variables` parameter shared by the workflow-run tools.
#include "platform/json/json.hpp"

namespace ovmcp::mcpcore::tools {

json::Value WorkflowVariablesProperty();

}  // namespace ovmcp::mcpcore::tools
