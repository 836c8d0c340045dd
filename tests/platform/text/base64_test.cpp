/*
 * Tests base64::Encode and Decode on standard padded vectors, decoding each one back to its input,
 * and checks that Decode rejects bad input with the offset of the first bad byte.
 */
#include "platform/text/base64.hpp"

#include <gtest/gtest.h>

namespace ovmcp {
namespace {

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  const struct {
    std::string plain;
    std::string encoded;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"PeopleList", "UGVvcGxlTGlzdA=="},
               {"\xff\xfe", "//4="}};
  for (const auto& c : cases) {
    EXPECT_EQ(base64::Encode(c.plain), c.encoded);
    const auto back = base64::Decode(c.encoded);
    ASSERT_TRUE(back) << c.encoded;
    EXPECT_EQ(*back, c.plain);
  }
}

// Offsets count from 0: Zg= lacks its last pad, so byte 3 is named; "-" is outside the alphabet at
// byte 4; and after the padded Zg== the text must end, so the Z at byte 4 is wrong.
TEST(Base64, DecodeNamesTheFirstBadByte) {
  const struct {
    std::string in;
    std::string want;
  } cases[] = {{"Zg=", "illegal base64 data at input byte 3"},
               {"Zm9v-A==", "illegal base64 data at input byte 4"},
               {"Zg==Zg==", "illegal base64 data at input byte 4"}};
  for (const auto& c : cases) {
    const auto r = base64::Decode(c.in);
    ASSERT_FALSE(r) << c.in;
    EXPECT_EQ(r.error().message(), c.want);
  }
  EXPECT_EQ(base64::Decode("Zm9v\nYg==").value(), "foob");  // line breaks are skipped
}

}  // namespace
}  // namespace ovmcp
