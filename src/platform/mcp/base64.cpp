/*
 * Decodes standard base64 (alphabet with + and /) one four-character quantum at a time and skips
 * CR and LF wherever they fall. A short final quantum must end in '=' padding. Any other byte, or
 * anything after the padding, fails with the offset of the offending byte.
 */
#include "platform/mcp/base64.hpp"

#include <array>

namespace ovmcp::mcp {
namespace {

constexpr std::array<unsigned char, 256> makeMap() {
  std::array<unsigned char, 256> m{};
  // 0xff marks every byte outside the alphabet; the decoder then checks it for a newline or
  // padding, or fails.
  for (auto& v : m) v = 0xff;
  constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (unsigned char i = 0; i < 64; ++i) m[static_cast<unsigned char>(alphabet[i])] = i;
  return m;
}
constexpr auto kDecode = makeMap();

Error corrupt(std::size_t at) { return Error("illegal base64 data at input byte " + std::to_string(at)); }

bool isNewline(char c) { return c == '\n' || c == '\r'; }

}  // namespace

Result<std::string> decodeBase64(std::string_view src) {
  std::string out;
  out.reserve(src.size() / 4 * 3);
  std::size_t si = 0;
  while (si < src.size()) {
    unsigned char quantum[4] = {0, 0, 0, 0};
    std::size_t len = 4;  // characters of this quantum that carry data
    bool end = false;
    for (std::size_t j = 0; j < 4; ++j) {
      if (si == src.size()) {
        // The input ended on a quantum boundary, so decoding is complete; an empty input gives an
        // empty string.
        if (j == 0) return out;
        if (j == 1) return Fail(corrupt(si - j));
        return Fail(corrupt(si - j));  // padding is required
      }
      const char in = src[si++];
      const unsigned char v = kDecode[static_cast<unsigned char>(in)];
      if (v != 0xff) {
        quantum[j] = v;
        continue;
      }
      if (isNewline(in)) {
        // A newline does not count toward the quantum: j is undone before the loop increments it
        // again.
        --j;
        continue;
      }
      if (in != '=') return Fail(corrupt(si - 1));
      // Padding: only after two or three data characters.
      if (j < 2) return Fail(corrupt(si - 1));
      if (j == 2) {
        while (si < src.size() && isNewline(src[si])) ++si;
        if (si == src.size()) return Fail(corrupt(src.size()));
        if (src[si] != '=') return Fail(corrupt(si - 1));
        ++si;
      }
      while (si < src.size() && isNewline(src[si])) ++si;
      if (si < src.size()) return Fail(corrupt(si));  // nothing may follow the padding
      len = j;
      end = true;
      break;
    }
    const unsigned int val = (quantum[0] << 18) | (quantum[1] << 12) | (quantum[2] << 6) | quantum[3];
    const char bytes[3] = {static_cast<char>(val >> 16), static_cast<char>(val >> 8), static_cast<char>(val)};
    // n data characters give n-1 bytes: "QQ==" stops with len 2 and appends one byte, 'A', while a
    // full quantum appends three.
    out.append(bytes, len - 1);
    if (end) break;
  }
  return out;
}

}  // namespace ovmcp::mcp
