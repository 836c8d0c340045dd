#pragma once
#include <string>
#include <string_view>

namespace ovmcp::percent {

// One URL path segment: A-Z a-z 0-9 - _ . ~ $ & + : = @ stay; every other byte, "/" included,
// becomes %XX (upper-case hex).
std::string PathSegment(std::string_view s);

// A form field (application/x-www-form-urlencoded) name or value: A-Z a-z 0-9 - _ . ~ stay,
// the space becomes "+", every other byte %XX.
std::string FormField(std::string_view s);

// Undoes FormField (and plain %XX escapes); "+" becomes a space. Malformed escapes are an
// error (nullopt-like: returns false).
bool FormDecode(std::string_view s, std::string& out);

}  // namespace ovmcp::percent
