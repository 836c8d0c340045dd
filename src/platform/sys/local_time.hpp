#pragma once
#include <chrono>
#include <ctime>
#include <string>

namespace ovmcp::sys {

// The instant's calendar fields in the machine's local zone (TZ as the C library reads it).
std::tm LocalTime(std::time_t t);

// The instant in RFC 3339 form in the machine's local zone (TZ as the C library reads it),
// to the second: 2030-01-31T09:05:00+01:00, or ...Z when the local offset is zero.
std::string FormatRFC3339Local(std::chrono::system_clock::time_point t);

}  // namespace ovmcp::sys
