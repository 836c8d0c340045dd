#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/json/json.hpp"

namespace ovmcp::json {
namespace {

TEST(Encode, NumbersAreWrittenAsGoWritesFloat64) {
  const struct {
    double in;
    const char* want;
  } cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1, "1"},
      {-5, "-5"},
      {2.5, "2.5"},
      {0.1, "0.1"},
      {123456, "123456"},
      {1e6, "1000000"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {1.5e300, "1.5e+300"},
      {0.000001, "0.000001"},
      {1e-7, "1e-7"},
      {1.234e-10, "1.234e-10"},
      {9007199254740993.0, "9007199254740992"},
      {123456789012345678.0, "123456789012345680"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.in), c.want) << c.in;
  }
}

TEST(Encode, IntegersOutsideFloat64PrecisionBecomeTheNearestDouble) {
  const auto v = Parse(R"({"n": 9007199254740993, "m": -9007199254740993, "big": 18446744073709551615})");
  ASSERT_TRUE(v);
  EXPECT_EQ(EncodeCompact(*v), R"({"big":18446744073709552000,"m":-9007199254740992,"n":9007199254740992})");
}

TEST(Encode, StringsAreEscapedAsGoDoes) {
  const struct {
    std::string in;
    std::string want;
  } cases[] = {
      {"plain", R"("plain")"},
      {"<a href=\"x\">&</a>", R"("\u003ca href=\"x\"\u003e\u0026\u003c/a\u003e")"},
      {"back\\slash", R"("back\\slash")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")"},
      {"caf\xc3\xa9 \xe2\x80\x94 \xc2\xa7", "\"caf\xc3\xa9 \xe2\x80\x94 \xc2\xa7\""},
      {"bad\xff\xfe", R"("bad\ufffd\ufffd")"},
      {"cut\xe2\x82", R"("cut\ufffd\ufffd")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeString(c.in), c.want);
  }
}

TEST(Encode, CompactAndIndentedLayouts) {
  const auto v = Parse(R"({"z": [1, {"b": null, "a": true}], "a": {}, "m": [], "k": "v"})");
  ASSERT_TRUE(v);
  EXPECT_EQ(EncodeCompact(*v), R"({"a":{},"k":"v","m":[],"z":[1,{"a":true,"b":null}]})");
  const auto pretty = Encode(*v, {.indent = "  "});
  ASSERT_TRUE(pretty);
  EXPECT_EQ(*pretty,
            "{\n"
            "  \"a\": {},\n"
            "  \"k\": \"v\",\n"
            "  \"m\": [],\n"
            "  \"z\": [\n"
            "    1,\n"
            "    {\n"
            "      \"a\": true,\n"
            "      \"b\": null\n"
            "    }\n"
            "  ]\n"
            "}");
}

TEST(Encode, KeysSortInByteOrder) {
  Value v = Value::object();
  v["b"] = 1;
  v["B"] = 2;
  v["\xc3\xa9"] = 3;  // above every ASCII key
  v["a"] = 4;
  EXPECT_EQ(EncodeCompact(v), "{\"B\":2,\"a\":4,\"b\":1,\"\xc3\xa9\":3}");
}

TEST(Encode, NotANumberIsAnError) {
  const auto r = Encode(Value(std::nan("")));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "json: unsupported value: NaN");
  EXPECT_FALSE(Encode(Value(std::numeric_limits<double>::infinity())));
}

}  // namespace
}  // namespace ovmcp::json
