#pragma once
// IP address literals: IPv4 in dotted decimal, IPv6 in RFC 4291 text form (no zone). Parsed
// here rather than by the system, so that every platform reads the same text the same way.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ovmcp::http {

// An address as 16 bytes, IPv4 in its IPv4-mapped IPv6 form.
using IP = std::array<std::uint8_t, 16>;

// The address, or nothing when the text is not a literal.
std::optional<IP> ParseIP(std::string_view text);

// True for an IPv4 address in its IPv4-mapped form.
bool IsIPv4(const IP& ip);

// 127.0.0.0/8 (also IPv4-mapped) or ::1.
bool IsLoopback(const IP& ip);

}  // namespace ovmcp::http
