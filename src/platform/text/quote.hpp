#pragma once
#include <string>
#include <string_view>

namespace ovmcp {

// The text inside double quotes with Go's strconv.Quote escapes: \" \\ \a \b \f \n \r \t \v,
// \xNN for other control bytes and invalid UTF-8, \uNNNN / \UNNNNNNNN for non-printable
// characters; printable characters (ASCII and beyond) stay as they are. Lower-case hex.
std::string quote(std::string_view s);

}  // namespace ovmcp
