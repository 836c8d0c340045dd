#pragma once
// Private to src/platform/sys: the name part of a temporary file written beside its target.
#include <string>

namespace ovmcp::sys {

// ".tmp" and twelve random hex digits.
std::string TempSuffix();

}  // namespace ovmcp::sys
