/*
 * Parses IPv4 dotted-decimal and IPv6 text into one 16-byte form, storing IPv4 as ::ffff:a.b.c.d
 * so both families compare and mask alike. parseIPv6 fills two-byte groups left to right,
 * remembers where "::" stood, and at the end slides the later groups to the back, zero-filling the
 * gap.
 */
#include "platform/http/ip.hpp"

#include <algorithm>

#include "platform/text/chars.hpp"

namespace ovmcp::http {
namespace {

// Four decimal parts of 0-255 without leading zeros (an octal reading is never guessed).
std::optional<std::array<std::uint8_t, 4>> parseIPv4(std::string_view s) {
  std::array<std::uint8_t, 4> out{};
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (s.empty() || s.front() != '.') return std::nullopt;
      s.remove_prefix(1);
    }
    std::size_t n = 0;
    int value = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') {
      value = value * 10 + (s[n] - '0');
      // Rejects a fourth digit or a value past 255 as soon as it appears, so value never grows
      // large.
      if (++n > 3 || value > 255) return std::nullopt;
    }
    // A leading zero is allowed only as the whole part: "0" passes, "01" fails.
    if (n == 0 || (n > 1 && s[0] == '0')) return std::nullopt;
    out[part] = static_cast<std::uint8_t>(value);
    s.remove_prefix(n);
  }
  if (!s.empty()) return std::nullopt;
  return out;
}

std::optional<IP> parseIPv6(std::string_view s) {
  IP out{};
  int filled = 0;     // bytes written so far
  int ellipsis = -1;  // where "::" stood, in bytes
  if (s.starts_with("::")) {
    ellipsis = 0;
    s.remove_prefix(2);
    if (s.empty()) return out;
  }
  while (filled < 16) {
    // An embedded IPv4 address ends the text and fills the last four bytes.
    if (s.find('.') != std::string_view::npos && s.find(':') == std::string_view::npos) {
      // The four IPv4 bytes need room, so at most 12 bytes may come before them.
      if (filled > 12) return std::nullopt;
      const auto v4 = parseIPv4(s);
      if (!v4) return std::nullopt;
      for (int i = 0; i < 4; ++i) out[filled + i] = (*v4)[i];
      filled += 4;
      s = {};
      break;
    }
    std::size_t n = 0;
    int group = 0;
    while (n < s.size() && text::HexValue(s[n]) >= 0) {
      group = group * 16 + text::HexValue(s[n]);
      if (++n > 4) return std::nullopt;
    }
    if (n == 0) return std::nullopt;
    out[filled] = static_cast<std::uint8_t>(group >> 8);
    out[filled + 1] = static_cast<std::uint8_t>(group & 0xff);
    filled += 2;
    s.remove_prefix(n);
    if (s.empty()) break;
    // A lone trailing ':' is rejected; the size check also keeps the front() call below on
    // non-empty text.
    if (s.front() != ':' || s.size() == 1) return std::nullopt;
    s.remove_prefix(1);
    if (s.front() == ':') {
      if (ellipsis >= 0) return std::nullopt;
      ellipsis = filled;
      s.remove_prefix(1);
      if (s.empty()) break;
    }
  }
  if (!s.empty()) return std::nullopt;
  if (filled < 16) {
    if (ellipsis < 0) return std::nullopt;
    const int shift = 16 - filled;
    // Example "1::2": bytes 0-3 hold the two groups, ellipsis is 2, shift 12; bytes 2-3 move to
    // 14-15 and bytes 2-13 become zero.
    for (int i = filled - 1; i >= ellipsis; --i) out[i + shift] = out[i];
    for (int i = ellipsis; i < ellipsis + shift; ++i) out[i] = 0;
  } else if (ellipsis >= 0) {
    return std::nullopt;  // "::" must stand for at least one group
  }
  return out;
}

}  // namespace

std::optional<IP> ParseIP(std::string_view text) {
  if (text.find(':') == std::string_view::npos) {
    const auto v4 = parseIPv4(text);
    if (!v4) return std::nullopt;
    IP out{};
    // Bytes 10 and 11 set to 0xff give the IPv4-mapped form that IsIPv4 checks for.
    out[10] = out[11] = 0xff;
    for (int i = 0; i < 4; ++i) out[12 + i] = (*v4)[i];
    return out;
  }
  return parseIPv6(text);
}

bool IsIPv4(const IP& ip) {
  static constexpr IP prefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  return std::equal(prefix.begin(), prefix.begin() + 12, ip.begin());
}

bool IsLoopback(const IP& ip) {
  if (IsIPv4(ip)) return ip[12] == 127;
  IP one{};
  one[15] = 1;
  return ip == one;
}

}  // namespace ovmcp::http
