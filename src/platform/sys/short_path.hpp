#pragma once
// Windows' short (8.3) names: "C:\PROGRA~1\ov-mcp\ov-mcp.exe" for a path with spaces, for the
// programs that split a command line at its spaces.
#include <string>

#include "platform/text/error.hpp"

namespace ovmcp::sys {

// The short form of an existing path. Where the volume keeps no short names the system gives
// the path back as it is, and so does every system but Windows, which has none.
Result<std::string> ShortPath(const std::string& path);

}  // namespace ovmcp::sys
