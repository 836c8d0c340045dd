#pragma once
// The reference to a user (who created or last changed a record) embedded in request bodies.
#include "platform/json/json.hpp"

namespace ovmcp::mcpcore::tools {

// A closed object with `email`, `name` and `userId`, each a nullable string, no descriptions.
json::Value UserReference();

}  // namespace ovmcp::mcpcore::tools
