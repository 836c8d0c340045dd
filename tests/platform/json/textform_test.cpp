#include "platform/json/textform.hpp"

#include <gtest/gtest.h>

namespace ovmcp::json {
namespace {

TEST(TextForm, ValuesReadAsGoPrintsThem) {
  const struct {
    const char* json;
    const char* want;
  } cases[] = {
      {R"("abc")", "abc"},
      {R"("")", ""},
      {"true", "true"},
      {"false", "false"},
      {"5", "5"},
      {"5.0", "5"},
      {"-5", "-5"},
      {"2.5", "2.5"},
      {"123456", "123456"},
      {"0.0001", "0.0001"},
      {"0.00001", "1e-05"},
      {"1000000", "1e+06"},
      {"1234567", "1.234567e+06"},
      {"1e21", "1e+21"},
      {"1e100", "1e+100"},
      {"-0.5", "-0.5"},
      {"9007199254740993", "9.007199254740992e+15"},
      {R"(["a", "b"])", "[a b]"},
      {R"([1, null, [true]])", "[1 <nil> [true]]"},
      {"[]", "[]"},
      {R"({"k": "v", "a": 1})", "map[a:1 k:v]"},
      {R"({"n": null})", "map[n:<nil>]"},
      {"{}", "map[]"},
  };
  for (const auto& c : cases) {
    const auto v = Parse(c.json);
    ASSERT_TRUE(v) << c.json;
    EXPECT_EQ(TextForm(*v), c.want) << c.json;
  }
}

}  // namespace
}  // namespace ovmcp::json
