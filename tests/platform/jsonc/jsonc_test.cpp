#include "platform/jsonc/jsonc.hpp"

#include <gtest/gtest.h>

#include "support/random_document.hpp"

namespace ovmcp::jsonc {
namespace {

std::string roundTrip(std::string_view text) {
  auto v = Parse(text);
  if (!v) return "parse error: " + v.error().message();
  return Serialize(*v);
}

TEST(JsoncRoundTrip, TrickyDocumentsComeBackByteForByte) {
  const std::vector<std::string> docs = {
      "{}",
      "{\n}",
      "[]",
      "0",
      "\"\"",
      "  null  \n",
      "{\"a\":1}",
      "{ \"a\" : 1 , }",
      "{\r\n  // comment\r\n  \"a\": [1, 2, 3,],\r\n  /* block */ \"b\": {\"c\": true,},\r\n}\r\n",
      "// leading\n/* and */ {\"x\": \"\\u00e9\\ud83d\\ude00\\\"\\\\\\/\\b\\f\\n\\r\\t\"} // trailing\n",
      "{\"a\" /* before colon */ : /* after colon */ 1 /* before comma */ , /* before name */ \"b\": 2 /* end */}",
      "[ 1 , ]",
      "{\n\t\"tabs\":\t[\n\t\t\"x\",\n\t],\n}",
      "{\"dup\": 1, \"dup\": 2}",
      "{\"n\": -0.5e-10, \"m\": 123456789012345678901234567890, \"z\": 0}",
      "{\"raw\": \"é 😀 <>&\"}",
      "/* a\nb */ {\"x\": 1}",
      "{/**/\"a\"/**/:/**/[/**/]/**/}",
      "{\"a\": 1}\n\n\n",
      "{\"a\": {\"b\": {\"c\": [[[{}]]]}}}",
  };
  for (const auto& doc : docs) EXPECT_EQ(roundTrip(doc), doc);
}

TEST(JsoncRoundTrip, RandomDocumentsComeBackByteForByte) {
  testsupport::RandomDocument gen(20240611);
  for (int i = 0; i < 3000; ++i) {
    const std::string doc = gen.document();
    ASSERT_EQ(roundTrip(doc), doc) << "document " << i;
  }
}

TEST(JsoncModel, ClosingTextWithoutTrailingComma) {
  auto v = Parse("{ \"a\": 1 /* c */\n}");
  ASSERT_TRUE(v);
  ASSERT_EQ(v->members.size(), 1u);
  EXPECT_EQ(v->members[0].value.literal, "1");
  EXPECT_EQ(v->members[0].value.before, " ");
  EXPECT_EQ(v->members[0].value.after, "");
  EXPECT_FALSE(v->trailingComma);
  EXPECT_EQ(v->closing, " /* c */\n");
}

TEST(JsoncModel, ClosingTextAfterTrailingComma) {
  auto v = Parse("{ \"a\" : 1 // c\n, // d\n}");
  ASSERT_TRUE(v);
  const Member& m = v->members.at(0);
  EXPECT_EQ(m.name.before, " ");
  EXPECT_EQ(m.name.after, " ");
  EXPECT_EQ(m.value.after, " // c\n");
  EXPECT_TRUE(v->trailingComma);
  EXPECT_EQ(v->closing, " // d\n");
}

TEST(JsoncModel, ArraysFollowTheSameRules) {
  auto v = Parse("[1 , 2 ,\n]");
  ASSERT_TRUE(v);
  ASSERT_EQ(v->kind, Value::Kind::Array);
  ASSERT_EQ(v->elements.size(), 2u);
  EXPECT_EQ(v->elements[0].after, " ");
  EXPECT_EQ(v->elements[1].before, " ");
  EXPECT_EQ(v->elements[1].after, " ");
  EXPECT_TRUE(v->trailingComma);
  EXPECT_EQ(v->closing, "\n");
}

TEST(JsoncModel, TextAroundTheTopLevelValue) {
  auto v = Parse("// head\n{}\n// tail\n");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->before, "// head\n");
  EXPECT_EQ(v->after, "\n// tail\n");
}

TEST(JsoncErrors, NameLineColumnAndFault) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\xEF\xBB\xBF{}", "line 1, column 1: byte-order mark is not allowed"},
      {"", "line 1, column 1: unexpected end of input looking for beginning of value"},
      {"// only a comment\n", "line 2, column 1: unexpected end of input looking for beginning of value"},
      {"/* only */", "line 1, column 11: unexpected end of input looking for beginning of value"},
      {"{}\n// last line", "line 2, column 1: line comment is not ended by a line feed"},
      {"{} /* open", "line 1, column 4: block comment is not closed"},
      {"{}\n// bad \xff byte\n", "line 2, column 8: invalid UTF-8 in comment"},
      {"{\n  \"a\": 1\n  \"b\": 2\n}", "line 3, column 3: invalid character '\"' after object member value"},
      {"{\"a\" 1}", "line 1, column 6: invalid character '1' after object member name"},
      {"{\"a\": }", "line 1, column 7: invalid character '}' looking for beginning of object member value"},
      {"{,}", "line 1, column 2: invalid character ',' looking for beginning of object member name"},
      {"{\"a\": 1,,}", "line 1, column 9: invalid character ',' looking for beginning of object member name"},
      {"[1,,]", "line 1, column 4: invalid character ',' looking for beginning of value"},
      {"[1 2]", "line 1, column 4: invalid character '2' after array element"},
      {"{\"a\": 1", "line 1, column 8: unexpected end of input after object member value"},
      {"{} {}", "line 1, column 4: invalid character '{' after top-level value"},
      {"{\"é\": tru}", "line 1, column 10: invalid character '}' in literal true (expecting 'e')"},
      {"{\"a\": 01}", "line 1, column 8: invalid character '1' after object member value"},
      {"{\"a\": -}", "line 1, column 8: invalid character '}' in numeric literal"},
      {"{\"a\": 1.}", "line 1, column 9: invalid character '}' after decimal point in numeric literal"},
      {"{\"a\": \"x\ty\"}", "line 1, column 9: invalid character '\\x09' in string literal"},
      {"{\"a\": \"\\x\"}", "line 1, column 9: invalid character 'x' in string escape code"},
      {"{\"a\": \"\\u12g4\"}", "line 1, column 12: invalid character 'g' in \\u hexadecimal character escape"},
      {"{\"a\": \"open", "line 1, column 12: unexpected end of input in string literal"},
      {"{\"a\": 1 / 2}", "line 1, column 9: '/' does not begin a comment"},
      {"{\"a\": 'x'}", "line 1, column 7: invalid character '\\'' looking for beginning of object member value"},
      {"\r\n\r\n  ]", "line 3, column 3: invalid character ']' looking for beginning of value"},
  };
  for (const auto& [input, message] : cases) {
    auto v = Parse(input);
    ASSERT_FALSE(v) << input;
    EXPECT_EQ(v.error().message(), message) << input;
  }
}

TEST(JsoncErrors, DeepNestingIsRefusedNotACrash) {
  const std::string deep(200000, '[');
  auto v = Parse(deep);
  ASSERT_FALSE(v);
  EXPECT_EQ(v.error().message(), "line 1, column 1001: nesting is deeper than 1000 levels");
  EXPECT_TRUE(Parse(std::string(500, '[') + std::string(500, ']')));
}

TEST(JsoncString, TextResolvesEscapes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"("plain")", "plain"},
      {R"("varn\u0065tis")", "varnetis"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u00e9\ud83d\ude00")", "é😀"},
      {R"("\ud83d")", "\xEF\xBF\xBD"},
      {R"("\ude00x")", "\xEF\xBF\xBDx"},
      {"\"bad \xff byte\"", "bad \xEF\xBF\xBD byte"},
  };
  for (const auto& [literal, text] : cases) {
    auto v = Parse(literal);
    ASSERT_TRUE(v) << literal;
    EXPECT_EQ(v->text(), text) << literal;
  }
}

TEST(JsoncString, NewStringsEscapeOnlyWhatJsonRequires) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"varnetis", R"("varnetis")"},        {"a \"b\" \\c", R"("a \"b\" \\c")"},
      {"<>&é😀\u2028", "\"<>&é😀\u2028\""},   {std::string("\b\f\n\r\t\x01\x1f", 7), R"("\b\f\n\r\t\u0001\u001f")"},
      {"bad \xff", "\"bad \xEF\xBF\xBD\""},
  };
  for (const auto& [text, literal] : cases) {
    const Value v = String(text);
    EXPECT_EQ(v.literal, literal);
    auto back = Parse(v.literal);
    ASSERT_TRUE(back);
    if (text.find('\xff') == std::string::npos) {
      EXPECT_EQ(back->text(), text);
    }
  }
}

TEST(JsoncSerialize, ScalarsMadeInCodeStillSerialiseAsJson) {
  Value obj;
  obj.kind = Value::Kind::Object;
  for (auto kind : {Value::Kind::Null, Value::Kind::True, Value::Kind::False, Value::Kind::Number}) {
    Member m;
    m.name = String("k");
    m.value.kind = kind;
    obj.members.push_back(m);
  }
  EXPECT_EQ(Serialize(obj), R"({"k":null,"k":true,"k":false,"k":0})");
  EXPECT_TRUE(Parse(Serialize(obj)));
}

TEST(JsoncExtraText, TellsWhetherAPositionIsInsideABlockComment) {
  const std::string extra = "\n  /* a\n b */ // c\n  ";
  EXPECT_FALSE(InBlockComment(extra, 0));   // the first line feed
  EXPECT_TRUE(InBlockComment(extra, 7));    // the line feed inside /* a ... */
  EXPECT_FALSE(InBlockComment(extra, 17));  // the line feed ending // c
  EXPECT_FALSE(InBlockComment("// /* not\n", 9));
}

}  // namespace
}  // namespace ovmcp::jsonc
