/*
 * Encodes and decodes padded standard Base64. Encode packs each three bytes into 24 bits and
 * writes four six-bit characters, padding the last group. Decode reads four characters per quantum
 * through a table built at compile time, skips line breaks, and accepts padding only at the very
 * end. It reports the first bad character by its byte offset.
 */
#include "platform/text/base64.hpp"

#include <array>

namespace ovmcp::base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0xff marks a byte outside the alphabet; real values run 0 to 63, so it never collides with one.
constexpr std::array<unsigned char, 256> makeMap() {
  std::array<unsigned char, 256> m{};
  for (auto& v : m) v = 0xff;
  for (unsigned char i = 0; i < 64; ++i) m[static_cast<unsigned char>(kAlphabet[i])] = i;
  return m;
}
constexpr auto kDecode = makeMap();

Error corrupt(std::size_t at) { return Error("illegal base64 data at input byte " + std::to_string(at)); }

bool isNewline(char c) { return c == '\n' || c == '\r'; }

}  // namespace

std::string Encode(std::string_view data) {
  std::string out;
  // Every started group of three bytes makes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(data[i]) << 16 | static_cast<unsigned char>(data[i + 1]) << 8 |
                       static_cast<unsigned char>(data[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One leftover byte writes two characters and "=="; two leftover bytes write three and "=". For
  // example, "M" (0x4D) gives v = 0x4D0000, which encodes as "TQ==".
  const std::size_t rest = data.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(data[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

Result<std::string> Decode(std::string_view src) {
  std::string out;
  out.reserve(src.size() / 4 * 3);
  std::size_t si = 0;
  while (si < src.size()) {
    unsigned char quantum[4] = {0, 0, 0, 0};
    std::size_t len = 4;  // characters of this quantum that carry data
    bool end = false;
    for (std::size_t j = 0; j < 4; ++j) {
      if (si == src.size()) {
        // Input that ends exactly between quanta is complete.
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
        // A line break: --j and the loop's ++j retry the same slot, so breaks take no place in the
        // quantum.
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
      // len counts the data characters of the last quantum, and len - 1 bytes follow from them:
      // "TQ==" gives len 2 and one byte.
      len = j;
      end = true;
      break;
    }
    const unsigned int val = (quantum[0] << 18) | (quantum[1] << 12) | (quantum[2] << 6) | quantum[3];
    const char bytes[3] = {static_cast<char>(val >> 16), static_cast<char>(val >> 8), static_cast<char>(val)};
    out.append(bytes, len - 1);
    if (end) break;
  }
  return out;
}

}  // namespace ovmcp::base64
