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
      {"a\xe2\x82", "a\xef\xbf\xbd\xef\xbf\xbd"},              // truncated: one per byte
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                // overlong
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // surrogate
      {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // beyond U+10FFFF
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8::sanitize(c.in), c.want) << c.in;
    EXPECT_EQ(utf8::valid(c.in), c.in == c.want) << c.in;
  }
}

}  // namespace
}  // namespace ovmcp
