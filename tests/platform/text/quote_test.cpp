/*
 * Tests Quote, which wraps a string in double quotes and escapes controls, backslashes, quotes,
 * invalid bytes and characters that are not printable, and Visible, which escapes only what a
 * terminal would act on and adds no quotes.
 */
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
      {"\xff", R"("\xff")"},                    // invalid byte
      {"a\xe2\x80", R"("a\xe2\x80")"},          // truncated sequence: each byte escaped
      {"\xc2\xa0", R"("\u00a0")"},              // no-break space is not printable
      {"\xe2\x80\xa8", R"("\u2028")"},          // line separator
      {"\xef\xbb\xbf", R"("\ufeff")"},          // byte-order mark
      {"\xc2\x85", R"("\u0085")"},              // C1 control
      {"\xf3\xb0\x80\x80", R"("\U000f0000")"},  // private use plane
      {"http://localhost:8080", R"("http://localhost:8080")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Quote(c.in), c.want) << "input: " << c.in;
  }
}

// Tabs, line feeds, printable text, quotes and backslashes stay; escape, carriage return, BEL, DEL
// and the two-byte C1 control are escaped, and so is a lone byte in the C1 range 80 to 9F, while a
// lone ff is kept.
TEST(Visible, EscapesWhatATerminalWouldObeyAndKeepsTheRest) {
  const struct {
    std::string in, want;
  } cases[] = {
      {"plain text, caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80",
       "plain text, caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80"},
      {"tab\tand\nline feed", "tab\tand\nline feed"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"over\rwrite", "over\\rwrite"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\a"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xc2\x9b"
       "2J",
       "c1 \\u009b2J"},
      {"stray \x9b byte", "stray \\x9b byte"},
      {"stray \xff byte", "stray \xff byte"},
      {"quote \" and \\", "quote \" and \\"},
  };
  // A failing case prints its input through Quote, so that control bytes can be read.
  for (const auto& c : cases) EXPECT_EQ(Visible(c.in), c.want) << Quote(c.in);
}

}  // namespace
}  // namespace ovmcp
