#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/json/escape_mask.hpp"
#include "platform/json/json.hpp"
#include "platform/text/chars.hpp"
#include "platform/text/utf8.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovmcp::json {
namespace {

// The escape of each ASCII byte that needs one; empty for the bytes written as they are.
struct Escape {
  char text[8];  // copied whole, so that each copy has one fixed size
  std::uint8_t size;
};
constexpr std::array<Escape, 128> kEscapes = [] {
  std::array<Escape, 128> t{};
  auto set = [&](unsigned char c, std::string_view e) {
    for (std::size_t k = 0; k < e.size(); ++k) t[c].text[k] = e[k];
    t[c].size = static_cast<std::uint8_t>(e.size());
  };
  for (unsigned char c = 0; c < 0x20; ++c) {
    const char hex[] = {'\\', 'u', '0', '0', text::kLowerHex[c >> 4], text::kLowerHex[c & 0xF]};
    set(c, std::string_view(hex, 6));
  }
  set('<', "\\u003c");
  set('>', "\\u003e");
  set('&', "\\u0026");
  set('"', "\\\"");
  set('\\', "\\\\");
  set('\b', "\\b");
  set('\f', "\\f");
  set('\n', "\\n");
  set('\r', "\\r");
  set('\t', "\\t");
  return t;
}();

unsigned specialMask16(const char* p) {
#if defined(__SSE2__)
  return SpecialMask16SSE2(p);
#else
  return SpecialMask16Scalar(p);
#endif
}

// Writes the escapes of s[from..] into out[0..room) for as many whole characters as fit.
struct EscapeStep {
  std::size_t read;
  std::size_t written;
};
EscapeStep escapeInto(std::string_view s, std::size_t from, char* out, std::size_t room) {
  // A block of sixteen input bytes writes at most 16 escapes of 6 bytes; copies of fixed size
  // (16 plain bytes, an 8-byte escape) may write past what they keep, to be overwritten.
  constexpr std::size_t kBlockRoom = 16 * 6 + 16;
  const char* in = s.data();
  const std::size_t n = s.size();
  std::size_t i = from, o = 0;
  while (i < n) {
    // Sixteen bytes at a time, with input to spare for the fixed-size copies: the plain runs
    // are copied and the ASCII escapes written from one look at the block.
    if (i + 32 <= n && o + kBlockRoom <= room) {
      unsigned mask = specialMask16(in + i);
      std::size_t done = 0;  // bytes of the block written
      bool beyondASCII = false;
      while (mask != 0) {
        const auto at = static_cast<std::size_t>(std::countr_zero(mask));
        std::memcpy(out + o, in + i + done, 16);
        o += at - done;
        done = at;
        const auto c = static_cast<unsigned char>(in[i + at]);
        if (c >= 0x80) {
          beyondASCII = true;
          break;
        }
        std::memcpy(out + o, kEscapes[c].text, sizeof(Escape::text));
        o += kEscapes[c].size;
        done = at + 1;
        mask &= mask - 1;
      }
      if (!beyondASCII) {
        std::memcpy(out + o, in + i + done, 16);
        o += 16 - done;
        i += 16;
        continue;
      }
      i += done;  // a character beyond ASCII starts here
    }
    // One character, however the room stands.
    const auto c = static_cast<unsigned char>(in[i]);
    const char* text = in + i;
    std::size_t size = 1, width = 1;
    if (c < 0x80) {
      if (kEscapes[c].size != 0) text = kEscapes[c].text, size = kEscapes[c].size;
    } else {
      const auto d = utf8::Decode(s, i);
      width = size = d.width;
      if (d.width == 1 && d.rune == utf8::kReplacement) {
        text = "\\ufffd", size = 6;
      } else if (d.rune == 0x2028 || d.rune == 0x2029) {
        text = d.rune == 0x2028 ? "\\u2028" : "\\u2029", size = 6;
      }
    }
    if (o + size > room) break;
    std::memcpy(out + o, text, size);
    o += size;
    i += width;
  }
  return {i - from, o};
}

}  // namespace

unsigned SpecialMask16Scalar(const char* p) {
  unsigned mask = 0;
  for (unsigned k = 0; k < 16; ++k) {
    const auto c = static_cast<unsigned char>(p[k]);
    if (c >= 0x80 || kEscapes[c].size != 0) mask |= 1u << k;
  }
  return mask;
}

#if defined(__SSE2__)
unsigned SpecialMask16SSE2(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Signed: below 0x20 are the control bytes and every byte from 0x80.
  __m128i m = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
  return static_cast<unsigned>(_mm_movemask_epi8(m));
}
#endif

std::size_t AppendEscapedUpTo(std::string& out, std::string_view s, std::size_t from, std::size_t limit) {
  const std::size_t base = out.size();
  if (limit <= base) return from;
  EscapeStep step{};
  // (The count handed to the callback can be the new capacity, with libstdc++ 12.)
  out.resize_and_overwrite(limit, [&](char* p, std::size_t) {
    step = escapeInto(s, from, p + base, limit - base);
    return base + step.written;
  });
  return from + step.read;
}

void AppendEscaped(std::string& out, std::string_view s) {
  // Room for the rest unescaped and a few escapes; more rounds when escapes need more.
  for (std::size_t from = 0; from < s.size();)
    from = AppendEscapedUpTo(out, s, from, out.size() + s.size() - from + 64);
}

}  // namespace ovmcp::json
