#include <gtest/gtest.h>

#include <string>

#include "platform/json/raw.hpp"

namespace ovmcp::json::raw {
namespace {

TEST(RawJSON, TellsOneJSONValueFromAnythingElse) {
  const char* valid[] = {
      "{}",
      "[]",
      "0",
      "-0.5e+3",
      "\"s\"",
      "true",
      "null",
      " \n{ \"a\" : [ 1 , 2.50 , \"x\\\"}\" , false ] }\t",
      R"({"a":{"b":[[],{}]},"c":"\u00e9"})",
      "\"\\ud83d\\ude00 \\/\\b\\f\\n\\r\\t\\\\\"",  // a surrogate pair, every short escape
      "\"plain text longer than sixteen bytes, then \xc3\xa9 and \xf0\x9f\x98\x80\"",
      "1e-400",  // a double takes it as zero
      "-1.7976931348623157e308",
      "\xef\xbb\xbf {}",  // a byte order mark
  };
  for (const char* text : valid) EXPECT_TRUE(Valid(text)) << text;
  const char* invalid[] = {
      "",    " ",          "{",    "}",         "{\"a\":}", "{\"a\":1,}", "[1,]", "[1 2]", "01",
      "1.",  "-",          "1e",   "{\"a\" 1}", "{1:2}",    "\"abc",      "[}",   "{]",    "nul",
      "1 2", "{\"a\":1}}", "[1]]", "tru",       "<html>",   ",",          "[,1]", "{,}",   "\"a\":1",
  };
  for (const char* text : invalid) EXPECT_FALSE(Valid(text)) << text;
  // Strings and numbers as a strict reader takes them.
  const char* refused[] = {
      "\"\\q\"",                     // an escape JSON does not have
      "\"\\u12\"",                   // a \u short of four digits
      "\"\\u12G4\"",                 // ... or with a letter that is no digit
      "\"a\nb\"",                    // a raw line feed inside a string
      "\"a\tb\"",                    // a raw tab
      "[\"0123456789abcdef\x01\"]",  // a control byte after a run of plain ones
      "\"\xff\xfe\"",                // bytes that are not UTF-8
      "\"\xc3\"",                    // an unfinished character
      "\"\xed\xa0\x80\"",            // a surrogate written as UTF-8
      "\"\\ud800\"",                 // a high surrogate alone
      "\"\\udc00\\ud800\"",          // a pair the wrong way round
      "\"\\ud800\\u0041\"",          // a high surrogate and no low one
      "1e400",                       // beyond a double
      "[-123456789e301]",
      "\xef\xbb {}",  // a broken byte order mark
  };
  for (const char* text : refused) EXPECT_FALSE(Valid(text)) << text;
}

TEST(RawJSON, CompactValidDropsOnlyWhiteSpaceBetweenTokens) {
  const struct {
    std::string text;
    bool valid;
    std::string want;
  } cases[] = {
      {"\xef\xbb\xbf { \"a\" : [ 1 , \"b c\" ] }\n", true, R"({"a":[1,"b c"]})"},
      {"404 page not found", false, "404 page not found"},
      {"{ \"a\" : 1 , oops }", false, R"({"a":1, oops })"},
      {"  <html> </html>", false, "  <html> </html>"},
      {"[ \"\\q\" ]", false, "[ \"\\q\" ]"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(CompactValid(text), c.valid) << c.text;
    EXPECT_EQ(text, c.want) << c.text;
  }
}

TEST(RawJSON, NestingAsDeepAsTheInputGoes) {
  const std::size_t depth = 1000000;
  std::string deep = std::string(depth, '[') + std::string(depth, ']');
  EXPECT_TRUE(Valid(deep));
  deep.pop_back();
  EXPECT_FALSE(Valid(deep));
}

TEST(RawJSON, CompactKeepsMembersStringsAndNumbersAsWritten) {
  std::string text =
      "{\n  \"zeta\": 1.50,\n  \"alpha\": 12345678901234567890,\n  \"e\": 1E+2,\n"
      "  \"s\": \"two  spaces, a \\\" quote\\n\",\n  \"u\": \"\\u00e9 \xc3\xa9\",\n  \"list\": [ 1 ,\t{ } ]\n}\n";
  Compact(text);
  EXPECT_EQ(text,
            "{\"zeta\":1.50,\"alpha\":12345678901234567890,\"e\":1E+2,\"s\":\"two  spaces, a \\\" quote\\n\","
            "\"u\":\"\\u00e9 \xc3\xa9\",\"list\":[1,{}]}");
}

TEST(RawJSON, WalksMembersAndElementsInOrder) {
  const std::string object = R"({"b":[1,{"x":"]"}],"a":"q\"}","c":{"d":null}})";
  std::string seen;
  ForEachMember(object, [&](std::string_view key, std::string_view value) {
    seen += std::string(key) + "=" + std::string(value) + ";";
    return true;
  });
  EXPECT_EQ(seen, R"(b=[1,{"x":"]"}];a="q\"}";c={"d":null};)");
  seen.clear();
  ForEachElement(R"([1,"a,b",[2,3],{"k":[]}])", [&](std::string_view e) { seen += std::string(e) + "|"; });
  EXPECT_EQ(seen, R"(1|"a,b"|[2,3]|{"k":[]}|)");
  EXPECT_EQ(DecodeKey(R"(na\u006de)"), "name");
}

Paths paths(std::initializer_list<std::string_view> dotted) {
  Paths root;
  for (std::string_view path : dotted) {
    Paths* at = &root;
    for (std::size_t dot; (dot = path.find('.')) != std::string_view::npos; path.remove_prefix(dot + 1)) {
      at = &at->members[std::string(path.substr(0, dot))];
    }
    at->members[std::string(path)];
  }
  return root;
}

TEST(RawJSON, ProjectKeepsTheNamedMembersInTheRecordsOrder) {
  const std::string record =
      R"({"id":"app-1","name":"Slack","vendor":{"id":"v-1","name":"Salesforce"},)"
      R"("licenses":[{"name":"Pro","seats":40},{"name":"Free"},"legacy"],"owner":null,"na\u006de2":"x"})";
  const struct {
    std::initializer_list<std::string_view> paths;
    const char* want;
  } cases[] = {
      {{"name", "id"}, R"({"id":"app-1","name":"Slack"})"},
      {{"vendor.name", "id"}, R"({"id":"app-1","vendor":{"name":"Salesforce"}})"},
      {{"licenses.name"}, R"({"licenses":[{"name":"Pro"},{"name":"Free"},"legacy"]})"},
      {{"owner.name", "missing", "id.x"}, R"({})"},
      {{"owner"}, R"({"owner":null})"},
      {{"vendor.missing"}, R"({"vendor":{}})"},
      {{"name2"}, R"({"na\u006de2":"x"})"},
  };
  for (const auto& c : cases) {
    std::string out;
    Project(record, paths(c.paths), out);
    EXPECT_EQ(out, c.want);
  }
  std::string out;
  Project(R"([{"id":1,"n":2},3,[{"id":4}]])", paths({"id"}), out);
  EXPECT_EQ(out, R"([{"id":1},3,[{"id":4}]])");
}

}  // namespace
}  // namespace ovmcp::json::raw
