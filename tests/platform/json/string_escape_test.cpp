// The string writer skips plain bytes sixteen at a time and writes into rooms of any size; it
// must write exactly what a plain character-by-character writer writes, wherever the special
// bytes fall and wherever a room ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "platform/json/escape_mask.hpp"
#include "platform/json/json.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::json {
namespace {

// The slow writer the fast one must match, one character at a time.
std::string referenceEscape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const auto d = utf8::Decode(s, i);
    char hex[7];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n' || c == '\r' || c == '\t' || c == '\b' || c == '\f') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : c == '\b' ? "\\b" : "\\f";
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      std::snprintf(hex, sizeof hex, "\\u%04x", c);
      out += hex;
    } else if (d.rune == utf8::kReplacement && d.width == 1) {
      out += "\\ufffd";
    } else if (d.rune == 0x2028 || d.rune == 0x2029) {
      std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(d.rune));
      out += hex;
    } else {
      out.append(s.substr(i, d.width));
    }
    i += d.width;
  }
  return out;
}

// The text escaped through pieces of at most `room` bytes, the pieces joined.
std::string escapeInRooms(std::string_view s, std::size_t room) {
  std::string out, piece;
  for (std::size_t from = 0; from < s.size();) {
    piece.clear();
    const std::size_t next = AppendEscapedUpTo(piece, s, from, room);
    if (next == from) {
      ADD_FAILURE() << "no progress at " << from << " with room " << room;
      break;
    }
    EXPECT_LE(piece.size(), room);
    out += piece;
    from = next;
  }
  return out;
}

// The byte-at-a-time mask (what machines without SSE2, such as arm64, use) and the SSE2 one
// mark the same bytes: below 0x20, from 0x80, and " \ < > &. Every byte value stands at every
// position of some block.
TEST(SpecialMask16, ScalarAndSSE2MarkTheSameBytes) {
  for (unsigned first = 0; first < 256; ++first) {
    char block[16];
    unsigned want = 0;
    for (unsigned k = 0; k < 16; ++k) {
      const unsigned c = (first + k * 37) % 256;
      block[k] = static_cast<char>(c);
      const bool special = c < 0x20 || c >= 0x80 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&';
      if (special) want |= 1u << k;
    }
    EXPECT_EQ(SpecialMask16Scalar(block), want) << first;
#if defined(__SSE2__)
    EXPECT_EQ(SpecialMask16SSE2(block), want) << first;
#endif
  }
}

TEST(AppendEscapedUpTo, WritesWhatTheReferenceWritesWhereverBytesAndRoomsFall) {
  std::vector<std::string> specials;
  for (int b = 0; b < 256; ++b) specials.emplace_back(1, static_cast<char>(b));  // every byte value
  for (const char* s :
       {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",              // é € 😀
        "\xe2\x80\xa8", "\xe2\x80\xa9",                              // U+2028, U+2029
        "\xef\xbf\xbd",                                              // U+FFFD itself
        "\xe2\x80", "\xf0\x9f\x98", "\xc3",                          // cut short
        "\x80\x80", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",  // stray, overlong, surrogate, too big
        "\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"", "<<<<<<<<<<<<<<<<<", "\\\"<&>\n\x01\xff"}) {
    specials.emplace_back(s);
  }
  for (const auto& special : specials) {
    for (std::size_t at = 0; at <= 40; ++at) {  // across 8-, 16- and 32-byte boundaries
      std::string s(48, 'a');
      s.insert(at, special);
      const std::string want = referenceEscape(s);
      ASSERT_EQ(EncodeString(s), '"' + want + '"') << testing::PrintToString(s);
      for (std::size_t room : {6, 7, 8, 15, 16, 17, 33, 111, 112, 113}) {
        ASSERT_EQ(escapeInRooms(s, room), want) << testing::PrintToString(s) << " room " << room;
      }
    }
  }
}

TEST(AppendEscapedUpTo, LongRunsAndRandomTextMatchTheReference) {
  std::vector<std::string> texts = {std::string(1000, '"'), std::string(1000, '<'), std::string(1001, '\xff'),
                                    std::string(999, 'x')};
  std::string mixed;
  for (int i = 0; i < 300; ++i) mixed += "\"id\":\"caf\xc3\xa9 & <b>\" \xe2\x80\xa8";
  texts.push_back(mixed);
  std::mt19937 rng(11);
  for (int round = 0; round < 100; ++round) {
    std::string s(static_cast<std::size_t>(rng() % 400), '\0');
    for (auto& c : s) c = static_cast<char>(rng() % 3 == 0 ? rng() % 256 : 'a' + rng() % 26);
    texts.push_back(s);
  }
  for (const auto& s : texts) {
    const std::string want = referenceEscape(s);
    EXPECT_EQ(EncodeString(s), '"' + want + '"');
    for (std::size_t room : {6, 64, 113, 4096}) EXPECT_EQ(escapeInRooms(s, room), want) << room;
  }
}

TEST(EncodeString, EscapesTheSameWhereverSpecialBytesFall) {
  const std::string specials[] = {"<", ">", "&", "\"", "\\", "\n", "\x01", "\x7f", "\xff", "\xe2\x80\xa8", "\xc3\xa9"};
  for (const auto& special : specials) {
    for (std::size_t at = 0; at < 20; ++at) {
      std::string s(24, 'a');
      s.insert(at, special);
      const std::string encoded = EncodeString(s);
      auto back = Parse(encoded);
      ASSERT_TRUE(back) << encoded;
      EXPECT_EQ(back->get<std::string>(), utf8::Sanitize(s)) << encoded;
      EXPECT_EQ(encoded, EncodeString(s.substr(0, at)).substr(0, at + 1) + EncodeString(s.substr(at)).substr(1)) << at;
    }
  }
}

TEST(EncodeString, RoundTripsRandomBytes) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::string s(static_cast<std::size_t>(rng() % 300), '\0');
    for (auto& c : s) c = static_cast<char>(rng() % 4 == 0 ? rng() % 256 : 'a' + rng() % 26);
    const std::string encoded = EncodeString(s);
    for (char c : std::string("<>&\n")) EXPECT_EQ(encoded.find(c), std::string::npos);
    auto back = Parse(encoded);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get<std::string>(), utf8::Sanitize(s));
  }
}

}  // namespace
}  // namespace ovmcp::json
