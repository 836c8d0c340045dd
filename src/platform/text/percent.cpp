/*
 * Percent-encodes URL path segments and form fields, and decodes form fields. Both encoders share
 * the unreserved set and write every other byte as '%' and two upper-case hex digits. The decoder
 * accepts hex digits of either case.
 */
#include "platform/text/percent.hpp"
#include "platform/text/chars.hpp"

namespace ovmcp::percent {
namespace {

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

// High nibble first: byte 0xE9 becomes "%E9".
void escapeByte(std::string& out, unsigned char c) {
  out += '%';
  out += text::kUpperHex[c >> 4];
  out += text::kUpperHex[c & 0xF];
}

}  // namespace

std::string PathSegment(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (unreserved(c) || c == '$' || c == '&' || c == '+' || c == ':' || c == '=' || c == '@') {
      out += static_cast<char>(c);
    } else {
      escapeByte(out, c);
    }
  }
  return out;
}

std::string FormField(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (unreserved(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      escapeByte(out, c);
    }
  }
  return out;
}

bool FormDecode(std::string_view s, std::string& out) {
  // out is cleared first; on a false return it holds only the bytes decoded before the fault.
  out.clear();
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // An escape needs two more bytes, so "%41" decodes to "A" while "%4" fails because i + 2
      // equals the size.
      if (i + 2 >= s.size()) return false;
      const int hi = text::HexValue(s[i + 1]);
      const int lo = text::HexValue(s[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return true;
}

}  // namespace ovmcp::percent
