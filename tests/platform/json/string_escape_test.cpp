// Long texts take a fast path through the string encoder; it must escape exactly what the
// byte-by-byte path escapes, wherever the special bytes fall.
#include <gtest/gtest.h>

#include <random>

#include "platform/json/json.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::json {
namespace {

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
