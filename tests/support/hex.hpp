#pragma once
// Any bytes as a word of hex digits, for the fake tool's script lines.
#include <string>
#include <string_view>

namespace ovmcp::testing {

inline std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "x";  // never an empty word
  for (const unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

inline std::string unhex(std::string_view word) {
  auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string out;
  for (std::size_t i = 1; i + 1 < word.size(); i += 2) out += static_cast<char>(digit(word[i]) * 16 + digit(word[i + 1]));
  return out;
}

}  // namespace ovmcp::testing
