#pragma once
// IP address literals: IPv4 in dotted decimal, IPv6 in RFC 4291 text form (no zone).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ovmcp::credstore {

// The 16-byte form (IPv4 as IPv4-mapped IPv6), or nothing when the text is not a literal.
std::optional<std::array<std::uint8_t, 16>> parseIP(std::string_view text);

// 127.0.0.0/8 (also IPv4-mapped) or ::1.
bool isLoopbackIP(const std::array<std::uint8_t, 16>& ip);

}  // namespace ovmcp::credstore
