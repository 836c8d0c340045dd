#pragma once
// The rules for a server name and a command path, checked before anything is written or run.
#include <string_view>

#include "platform/text/error.hpp"

namespace ovmcp::install {

// A name must be UTF-8 text without control characters (a line feed would split an agent's
// config line or a shell line, and is invisible in a listing) and must not begin with "-"
// (the agents' own CLIs would read it as an option: "--help" or "--scope=user").
Result<void> checkServerName(std::string_view name);

// A command path must be UTF-8 text: the configs hold JSON or TOML text, where any other byte
// would become U+FFFD and register a path that does not exist.
Result<void> checkCommandPath(std::string_view command);

}  // namespace ovmcp::install
