#pragma once
// The log sink handed to the gateway.
#include <functional>
#include <string_view>

namespace ovmcp::mcpcore {

// Handed to every forwarder; the gateway itself writes no log records.
using Logger = std::function<void(std::string_view)>;

}  // namespace ovmcp::mcpcore
