/*
 * Decodes, checks, encodes and repairs UTF-8. Decode is the one place that judges a sequence, and
 * it takes each bad byte as one U+FFFD of width one. Valid, HasControl and the repair behind
 * Sanitize all walk text with Decode. Append writes a code point back as one to four bytes.
 */
#include "platform/text/utf8.hpp"

#include <cstring>

namespace ovmcp::utf8 {

Decoded Decode(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t need;
  char32_t rune;
  char32_t min;
  // Lead bytes C0 and C1 fall to the else branch, since they could only start overlong two-byte
  // forms; so do 80 to BF and F5 to FF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, rune = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, rune = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, rune = b0 & 0x07, min = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  // The sequence fits only when i + need < size: a lead E2 at the second-to-last byte is cut short
  // and yields a replacement.
  if (i + need >= s.size()) return {kReplacement, 1};
  for (std::size_t k = 1; k <= need; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return {kReplacement, 1};
    rune = (rune << 6) | (b & 0x3F);
  }
  // The minimum for each length rejects overlong forms: E0 80 80 decodes to 0, which is below
  // 0x800.
  if (rune < min || rune > 0x10FFFF || (rune >= 0xD800 && rune <= 0xDFFF)) return {kReplacement, 1};
  return {rune, need + 1};
}

std::size_t UnfinishedTail(std::string_view s) {
  // A sequence is at most four bytes: look back over up to three continuation bytes.
  for (std::size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    const auto b = static_cast<unsigned char>(s[s.size() - back]);
    if ((b & 0xC0) == 0x80) continue;
    const std::size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    // A four-byte lead three bytes from the end still lacks one byte, so back 3 < length 4 returns
    // 3. A complete sequence, or a lead that cannot start one, returns 0.
    return back < length ? back : 0;
  }
  return 0;
}

void Append(std::string& out, char32_t r) {
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  }
}

bool Valid(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    // Most text is ASCII: eight bytes at a time while none has the high bit.
    if (i + 8 <= s.size()) {
      std::uint64_t eight;
      std::memcpy(&eight, s.data() + i, 8);
      if ((eight & 0x8080808080808080u) == 0) {
        i += 8;
        continue;
      }
    }
    const auto d = Decode(s, i);
    // Only a width-1 replacement from a high byte is a fault. A real U+FFFD in the text (EF BF BD)
    // decodes with width 3 and stays valid.
    if (d.rune == kReplacement && d.width == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
    i += d.width;
  }
  return true;
}

bool HasControl(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto d = Decode(s, i);
    if (IsControl(d.rune)) return true;
    i += d.width;
  }
  return false;
}

namespace {

std::string replaceInvalid(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 16);
  for (std::size_t i = 0; i < s.size();) {
    const auto d = Decode(s, i);
    // Decode also returns width 1 for ASCII, so the byte value separates a bad byte from a plain
    // one.
    if (d.width == 1 && static_cast<unsigned char>(s[i]) >= 0x80) {
      Append(out, kReplacement);
    } else {
      out.append(s.substr(i, d.width));
    }
    i += d.width;
  }
  return out;
}

}  // namespace

std::string Sanitize(std::string_view s) { return Valid(s) ? std::string(s) : replaceInvalid(s); }

void SanitizeInPlace(std::string& s) {
  if (!Valid(s)) s = replaceInvalid(s);
}

}  // namespace ovmcp::utf8
