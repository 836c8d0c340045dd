/*
 * Tests the text helpers: TrimSpace on Unicode white space written in UTF-8, and the case and hex
 * helpers, which only treat ASCII letters and digits specially.
 */
#include "platform/text/chars.hpp"

#include <gtest/gtest.h>

namespace ovmcp::text {
namespace {

TEST(TrimSpace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"  a b  ", "a b"},
      {"\xc2\xa0x\xc2\xa0", "x"},          // U+00A0
      {"\xe2\x80\x83x\xe3\x80\x80", "x"},  // U+2003, U+3000
      {"\xe2\x80\xa8x\xe2\x80\xa9", "x"},  // U+2028, U+2029
      {"\xc2\x85x", "x"},                  // U+0085
      {"\xe2\x80\x8bx", "\xe2\x80\x8bx"},  // U+200B is not white space
      {"\xa0x\xa0", "\xa0x\xa0"},          // lone bytes are not U+00A0
      {"\x80\xc2\xa0", "\x80"},            // a stray continuation byte stays
      {"x\xe2\x80", "x\xe2\x80"},          // a cut-off character stays
  };
  for (const auto& c : cases) EXPECT_EQ(TrimSpace(c.in), c.want) << testing::PrintToString(std::string(c.in));
}

TEST(CaseAndHex, CoverASCIIOnly) {
  // Only A to Z change case, and the bytes of a multi-byte letter pass through as they are.
  EXPECT_EQ(ToLower("HeLLo-\xc3\x89Z"), "hello-\xc3\x89z");
  EXPECT_TRUE(EqualFold("Bearer", "bEARER"));
  EXPECT_FALSE(EqualFold("bearer", "bearers"));
  EXPECT_FALSE(EqualFold("\xc3\xa9", "\xc3\x89"));  // é and É differ beyond ASCII

  // In the cases below LowerFirst lowers a leading capital, keeps a leading word in capitals such
  // as SSL, and leaves empty or one-letter lower-case input as it is.
  const struct {
    const char* in;
    const char* want;
  } sentences[] = {{"No such file", "no such file"},
                   {"A connection attempt failed", "a connection attempt failed"},
                   {"Killed", "killed"},
                   {"SSL certificate problem", "SSL certificate problem"},
                   {"x", "x"},
                   {"", ""}};
  for (const auto& c : sentences) EXPECT_EQ(LowerFirst(c.in), c.want) << c.in;

  const struct {
    char c;
    int want;
  } digits[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'g', -1}, {'G', -1}, {' ', -1}, {'\xff', -1}};
  for (const auto& d : digits) EXPECT_EQ(HexValue(d.c), d.want) << d.c;
  // Every character of kLowerHex and kUpperHex maps back to its own index.
  for (int v = 0; v < 16; ++v) {
    EXPECT_EQ(HexValue(kLowerHex[v]), v);
    EXPECT_EQ(HexValue(kUpperHex[v]), v);
  }
}

}  // namespace
}  // namespace ovmcp::text
