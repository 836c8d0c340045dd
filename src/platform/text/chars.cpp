/*
 * Helpers for hex digits, trimming and ASCII case. Only ASCII letters ever change case. Only
 * TrimSpace decodes UTF-8, using utf8::Decode, so that Unicode white space beyond ASCII is
 * recognised.
 */
#include "platform/text/chars.hpp"

#include "platform/text/utf8.hpp"

namespace ovmcp::text {
namespace {

bool isSpace(char32_t r) {
  switch (r) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      // Covers U+2000 through U+200A, the range of typographic spaces, besides the single code
      // points listed.
      return r >= 0x2000 && r <= 0x200A;
  }
}

char lowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view TrimASCII(std::string_view s) {
  constexpr std::string_view kBlank = " \t\r\n";
  const auto first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  // The last non-blank cannot be npos once a first was found: " ab " gives first 1 and last 2, so
  // substr(1, 2) is "ab".
  return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

std::string_view TrimSpace(std::string_view s) {
  // Decoded from the start, so that a continuation byte is never read as the start of a
  // character.
  std::size_t begin = s.size();
  std::size_t end = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto d = utf8::Decode(s, i);
    if (!isSpace(d.rune)) {
      if (begin == s.size()) begin = i;
      end = i + d.width;
    }
    i += d.width;
  }
  // begin keeps its start value of s.size() when every character is space, which returns an empty
  // view.
  return begin == s.size() ? std::string_view() : s.substr(begin, end - begin);
}

std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerASCII(c);
  return out;
}

std::string LowerFirst(std::string s) {
  // In "TLS error" the T stays because the second letter is upper case. "No such file" becomes "no
  // such file", and a one-letter string is lowered.
  const bool acronym = s.size() >= 2 && s[1] >= 'A' && s[1] <= 'Z';
  if (!s.empty() && !acronym) s[0] = lowerASCII(s[0]);
  return s;
}

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerASCII(a[i]) != lowerASCII(b[i])) return false;
  }
  return true;
}

}  // namespace ovmcp::text
