#include "platform/text/utf8.hpp"

#include <gtest/gtest.h>

namespace ovmcp {
namespace {

TEST(Utf8, SanitizeReplacesEachBadByte) {
  const struct {
    std::string in;
    std::string want;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xff", "\xef\xbf\xbd"},
      {"a\xe2\x82", "a\xef\xbf\xbd\xef\xbf\xbd"},                                // truncated: one per byte
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                                  // overlong
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},                  // surrogate
      {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // beyond U+10FFFF
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8::Sanitize(c.in), c.want) << c.in;
    EXPECT_EQ(utf8::Valid(c.in), c.in == c.want) << c.in;
  }
}

TEST(Utf8, UnfinishedTailIsTheStartOfACharacterStillToCome) {
  const struct {
    std::string in;
    std::size_t want;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"caf\xc3", 1},            // first of two
      {"caf\xc3\xa9", 0},        // whole
      {"x\xe2\x82", 2},          // two of three
      {"x\xf0\x9f\x98", 3},      // three of four
      {"x\xf0\x9f\x98\x80", 0},  // whole
      {"x\xff", 0},              // no continuation mends it
      {"x\x80\x80\x80", 0},      // stray continuations
      {"\xe2\x82\xac\xe2", 1},   // whole, then the start of the next
  };
  for (const auto& c : cases) EXPECT_EQ(utf8::UnfinishedTail(c.in), c.want) << testing::PrintToString(c.in);
}

}  // namespace
}  // namespace ovmcp
