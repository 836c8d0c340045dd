#pragma once
// The rules for a server name, checked before anything is written or run.
#include <string_view>

#include "platform/text/error.hpp"

namespace ovmcp::install {

// A name must be UTF-8 text without control characters (a line feed would split an agent's
// config line or a shell line, and is invisible in a listing) and must not begin with "-"
// (the agents' own CLIs would read it as an option: "--help" or "--scope=user").
Result<void> checkServerName(std::string_view name);

}  // namespace ovmcp::install
