/*
 * Returns a new closed object schema on each call, holding three undescribed nullable strings:
 * email, name and userId.
 */
#include "mcpcore/tools/user_reference.hpp"

#include "mcpcore/tools/schema.hpp"

namespace ovmcp::mcpcore::tools {

Value UserReference() {
  return ClosedObject(Object({
      {"email", Property(Nullable("string"))},
      {"name", Property(Nullable("string"))},
      {"userId", Property(Nullable("string"))},
  }));
}

}  // namespace ovmcp::mcpcore::tools
