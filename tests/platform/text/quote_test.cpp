#include "platform/text/quote.hpp"

#include <gtest/gtest.h>

namespace ovmcp {
namespace {

TEST(Quote, MatchesGoQuoting) {
  const struct {
    std::string in;
    std::string want;
  } cases[] = {
      {"", R"("")"},
      {"bogus", R"("bogus")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\path", R"("C:\\path")"},
      {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
      {"\a\b\f\v", R"("\a\b\f\v")"},
      {std::string("\x00\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
      {"caf\xc3\xa9 \xe2\x80\x94 \xc2\xa7", "\"caf\xc3\xa9 \xe2\x80\x94 \xc2\xa7\""},  // printable stays UTF-8
      {"emoji \xf0\x9f\x98\x80", "\"emoji \xf0\x9f\x98\x80\""},
      {"\xff", R"("\xff")"},                       // invalid byte
      {"a\xe2\x80", R"("a\xe2\x80")"},             // truncated sequence: each byte escaped
      {"\xc2\xa0", R"("\u00a0")"},                 // no-break space is not printable
      {"\xe2\x80\xa8", R"("\u2028")"},             // line separator
      {"\xef\xbb\xbf", R"("\ufeff")"},             // byte-order mark
      {"\xc2\x85", R"("\u0085")"},                 // C1 control
      {"\xf3\xb0\x80\x80", R"("\U000f0000")"},     // private use plane
      {"http://localhost:8080", R"("http://localhost:8080")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote(c.in), c.want) << "input: " << c.in;
  }
}

}  // namespace
}  // namespace ovmcp
