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

// C0 controls, DEL and the C1 controls (U+0080 to U+009F).
constexpr bool IsControl(char32_t r) { return r < 0x20 || (r >= 0x7F && r < 0xA0); }

// Whether the text holds a control character, its UTF-8 decoded: the bytes C2 85 are U+0085,
// a lone byte 0x85 is not a character at all.
bool HasControl(std::string_view s);

// The length of the unfinished character at the end of s: the first bytes of a multi-byte
// sequence whose remaining bytes have not arrived yet (0 when s ends on a whole character or
// on bytes that no continuation can mend). Writers that pass text on in pieces hold these back.
std::size_t UnfinishedTail(std::string_view s);

// The text with every invalid byte replaced by U+FFFD.
std::string Sanitize(std::string_view s);

// Sanitize in place; a valid text is left as it is, without a copy.
void SanitizeInPlace(std::string& s);

}  // namespace ovmcp::utf8
