#include <gtest/gtest.h>

#include "platform/json/json.hpp"

namespace ovmcp::json {
namespace {

TEST(Parse, InvalidUtf8InStringsBecomesReplacementCharacters) {
  const auto v = Parse(
      "{\"k\":\"a\xff"
      "b\"}");
  ASSERT_TRUE(v) << v.error().message();
  EXPECT_EQ((*v)["k"].get<std::string>(),
            "a\xef\xbf\xbd"
            "b");
}

TEST(Parse, ErrorsNameThePositionButNeverTheInput) {
  const struct {
    std::string in;
    std::string want;
  } cases[] = {
      {"", "unexpected end of JSON input"},
      {"   ", "unexpected end of JSON input"},
      {"{\"secret\": \"s3cr3t\"", "unexpected end of JSON input"},
      {"{\"secret\": s3cr3t}", "invalid JSON at offset 12"},
      {"[1,]", "invalid JSON at offset 4"},
  };
  for (const auto& c : cases) {
    const auto r = Parse(c.in);
    ASSERT_FALSE(r) << c.in;
    EXPECT_EQ(r.error().message(), c.want) << c.in;
    EXPECT_EQ(r.error().message().find("s3cr3t"), std::string::npos);
  }
}

TEST(Parse, RefusesNestingDeeperThanTenThousand) {
  EXPECT_TRUE(Parse(std::string(10000, '[') + std::string(10000, ']')));
  const auto r = Parse(std::string(10001, '[') + std::string(10001, ']'));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "exceeded max depth");
  // Brackets inside strings do not count.
  EXPECT_TRUE(Parse("\"" + std::string(20000, '[') + "\""));
}

}  // namespace
}  // namespace ovmcp::json
