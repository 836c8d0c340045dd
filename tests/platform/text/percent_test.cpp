/*
 * Tests percent-encoding for URL path segments and for form fields, and the form decoder that
 * undoes the latter.
 */
#include "platform/text/percent.hpp"

#include <gtest/gtest.h>

namespace ovmcp {
namespace {

TEST(Percent, PathSegmentKeepsOnlyTheSegmentSafeBytes) {
  EXPECT_EQ(percent::PathSegment("abc-_.~XYZ019"), "abc-_.~XYZ019");
  // These reserved characters may appear in a segment and are left as they are, while "/" and
  // space are encoded so that the text stays a single segment.
  EXPECT_EQ(percent::PathSegment("$&+:=@"), "$&+:=@");
  EXPECT_EQ(percent::PathSegment("a b/c"), "a%20b%2Fc");
  EXPECT_EQ(percent::PathSegment(";,?%#{}"), "%3B%2C%3F%25%23%7B%7D");
  EXPECT_EQ(percent::PathSegment(".."), "..");
  // Bytes outside ASCII are encoded one by one with upper-case hex.
  EXPECT_EQ(percent::PathSegment("\xc3\xa9"), "%C3%A9");
}

TEST(Percent, FormFieldUsesPlusForSpace) {
  EXPECT_EQ(percent::FormField("x y"), "x+y");
  EXPECT_EQ(percent::FormField(" "), "+");
  // Unlike a path segment, a form field also encodes ":", "+", "&", "=" and "/", while "~", "-",
  // "." and "_" pass through.
  EXPECT_EQ(percent::FormField("a:b+c&d=e/f"), "a%3Ab%2Bc%26d%3De%2Ff");
  EXPECT_EQ(percent::FormField("~-._"), "~-._");
}

TEST(Percent, FormDecodeUndoesFormField) {
  std::string out;
  // Decoding accepts hex in either case, as in %2b, and turns "+" into a space.
  ASSERT_TRUE(percent::FormDecode("a%3Ab+c%2b", out));
  EXPECT_EQ(out, "a:b c+");
  const std::string tricky = "id:with spaces&=%/\xc3\xa9";
  ASSERT_TRUE(percent::FormDecode(percent::FormField(tricky), out));
  EXPECT_EQ(out, tricky);
  // A "%" that is not followed by two hex digits makes decoding fail.
  EXPECT_FALSE(percent::FormDecode("%", out));
  EXPECT_FALSE(percent::FormDecode("%4", out));
  EXPECT_FALSE(percent::FormDecode("%zz", out));
}

}  // namespace
}  // namespace ovmcp
