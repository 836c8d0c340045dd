#pragma once
// HTTP dates (RFC 9110 section 5.6.7), as Retry-After and Date carry them, and the UTC text
// form that messages show. Computed from the calendar alone, without the C library's time
// functions, so every platform reads them alike.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ovmcp::http {

using WallTime = std::chrono::system_clock::time_point;

// The instant of an HTTP-date in any of its three forms: "Sun, 06 Nov 1994 08:49:37 GMT"
// (the preferred one), "Sunday, 06-Nov-94 08:49:37 GMT" and "Sun Nov  6 08:49:37 1994".
// Nothing for anything else (the weekday is not checked against the date), and for a date the
// system clock cannot hold.
std::optional<WallTime> ParseHTTPDate(std::string_view text);

// The instant `seconds` after 1970-01-01 00:00:00 UTC; nothing when the system clock cannot
// hold it.
std::optional<WallTime> FromUnixSeconds(long long seconds);

// The preferred form: "Sun, 06 Nov 1994 08:49:37 GMT" (to the second, rounded down).
std::string FormatHTTPDate(WallTime t);

// "1994-11-06 08:49:37 UTC" (to the second, rounded down).
std::string FormatUTC(WallTime t);

}  // namespace ovmcp::http
