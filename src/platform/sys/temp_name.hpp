#pragma once
// Private to src/platform/sys: the names of the files written beside a file named `base` while
// it is replaced, shared by every system so that each run recognises what another left.
#include <string>
#include <string_view>

namespace ovmcp::sys {

// "." + base + ".tmp": what every temporary file of `base` starts with.
std::string TempPrefix(const std::string& base);

// The prefix and twelve random lower-case hex digits.
std::string TempName(const std::string& base);

// Whether `name` is a temporary file of `base` (the prefix and exactly twelve such digits).
bool IsTempOf(std::string_view name, const std::string& base);

// "." + base + ".ov-mcp-lock": the file whose lock runs of ov-mcp take turns on.
std::string LockName(const std::string& base);

}  // namespace ovmcp::sys
