#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ovmcp::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at s[i]. On invalid input (bad lead byte, truncated or overlong
// sequence, surrogate, beyond U+10FFFF) returns kReplacement with width 1, as Go does, so
// that each bad byte is one replacement character.
struct Decoded {
  char32_t rune;
  std::size_t width;
};
Decoded Decode(std::string_view s, std::size_t i);

void Append(std::string& out, char32_t rune);

bool Valid(std::string_view s);

// The length of the unfinished character at the end of s: the first bytes of a multi-byte
// sequence whose remaining bytes have not arrived yet (0 when s ends on a whole character or
// on bytes that no continuation can mend). Writers that pass text on in pieces hold these back.
std::size_t UnfinishedTail(std::string_view s);

// The text with every invalid byte replaced by U+FFFD.
std::string Sanitize(std::string_view s);

}  // namespace ovmcp::utf8
