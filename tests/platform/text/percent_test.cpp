#include "platform/text/percent.hpp"

#include <gtest/gtest.h>

namespace ovmcp {
namespace {

TEST(Percent, PathSegmentKeepsOnlyTheSegmentSafeBytes) {
  EXPECT_EQ(percent::pathSegment("abc-_.~XYZ019"), "abc-_.~XYZ019");
  EXPECT_EQ(percent::pathSegment("$&+:=@"), "$&+:=@");
  EXPECT_EQ(percent::pathSegment("a b/c"), "a%20b%2Fc");
  EXPECT_EQ(percent::pathSegment(";,?%#{}"), "%3B%2C%3F%25%23%7B%7D");
  EXPECT_EQ(percent::pathSegment(".."), "..");
  EXPECT_EQ(percent::pathSegment("\xc3\xa9"), "%C3%A9");
}

TEST(Percent, FormFieldUsesPlusForSpace) {
  EXPECT_EQ(percent::formField("x y"), "x+y");
  EXPECT_EQ(percent::formField(" "), "+");
  EXPECT_EQ(percent::formField("a:b+c&d=e/f"), "a%3Ab%2Bc%26d%3De%2Ff");
  EXPECT_EQ(percent::formField("~-._"), "~-._");
}

TEST(Percent, FormDecodeUndoesFormField) {
  std::string out;
  ASSERT_TRUE(percent::formDecode("a%3Ab+c%2b", out));
  EXPECT_EQ(out, "a:b c+");
  const std::string tricky = "id:with spaces&=%/\xc3\xa9";
  ASSERT_TRUE(percent::formDecode(percent::formField(tricky), out));
  EXPECT_EQ(out, tricky);
  EXPECT_FALSE(percent::formDecode("%", out));
  EXPECT_FALSE(percent::formDecode("%4", out));
  EXPECT_FALSE(percent::formDecode("%zz", out));
}

}  // namespace
}  // namespace ovmcp
