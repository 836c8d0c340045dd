// The pieces of results held to a budget: the `fields` argument and the cut with its note.
#include <gtest/gtest.h>

#include "mcpcore/fields.hpp"
#include "mcpcore/result_budget.hpp"
#include "mcpcore/routes.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::mcpcore {
namespace {

using json::Value;

// The paths as dotted names, sorted, "*" after a name that keeps its whole value.
std::string flatten(const json::raw::Paths& paths, const std::string& prefix = "") {
  std::string out;
  for (const auto& [name, below] : paths.members) {
    // A path with nothing below it ends there and gets a trailing space; otherwise the recursion
    // adds "name." to the prefix. For example, vendor then name gives "vendor.name ".
    out += below.members.empty() ? prefix + name + " " : flatten(below, prefix + name + ".");
  }
  return out;
}

// A missing, null or empty value, or one made only of separators, gives no projection. Spaces
// around names are trimmed. A whole member absorbs its subpaths in any order, so
// "vendor.name,vendor,vendor.id" becomes just vendor. Names that are not ASCII are kept as
// written.
TEST(FieldsArgument, NamesMemberPathsOrNothing) {
  const struct {
    Value arguments;
    const char* want;  // "" for no projection
  } cases[] = {
      {Value::object(), ""},
      {{{"fields", nullptr}}, ""},
      {{{"fields", ""}}, ""},
      {{{"fields", " , ,, "}}, ""},
      {{{"fields", "id, name ,vendor.name"}}, "id name vendor.name "},
      {{{"fields", "vendor.name,vendor,vendor.id"}}, "vendor "},
      {{{"fields", "a.b.c,a.b.d,a.e"}}, "a.b.c a.b.d a.e "},
      {{{"fields", "név,ключ"}}, "név ключ "},
  };
  for (const auto& c : cases) {
    auto got = readFields(c.arguments);
    ASSERT_TRUE(got) << c.arguments.dump() << ": " << got.error().text;
    // The success value is itself optional: empty means no projection, which is shown as "".
    EXPECT_EQ(*got ? flatten(**got) : "", c.want) << c.arguments.dump();
  }
}

// Values that are not text are refused with their JSON type named. A doubled, leading or trailing
// dot leaves an empty name. Text over 4096 bytes is refused. Every refusal is marked as an error
// so it can go back to the client as a tool error.
TEST(FieldsArgument, RefusesWhatIsNoListOfPaths) {
  const struct {
    Value fields;
    const char* want;
  } cases[] = {
      {5, R"(invalid "fields": want a text of comma-separated member names such as "id,name,vendor.name", not number)"},
      {Value::array({"id"}), R"(invalid "fields": want a text of comma-separated member names such as )"
                             R"("id,name,vendor.name", not array)"},
      {true,
       R"(invalid "fields": want a text of comma-separated member names such as "id,name,vendor.name", not boolean)"},
      {"id,vendor..name",
       R"(invalid "fields": "vendor..name" has an empty member name; write nested members as vendor.name)"},
      {".id", R"(invalid "fields": ".id" has an empty member name; write nested members as vendor.name)"},
      {"id.", R"(invalid "fields": "id." has an empty member name; write nested members as vendor.name)"},
      {std::string(5000, 'a'), R"(invalid "fields": longer than 4096 bytes; name fewer members)"},
  };
  for (const auto& c : cases) {
    auto got = readFields({{"fields", c.fields}});
    ASSERT_FALSE(got) << c.fields.dump();
    EXPECT_TRUE(got.error().isError);
    EXPECT_EQ(got.error().text, c.want);
  }
}

// The list route and the single-record GET take `fields`; DELETE does not. withFieldsProperty adds
// a string "fields" property whose description gives the example list, and keeps the existing
// properties.
TEST(FieldsArgument, ListsAndRecordGettersTakeIt) {
  EXPECT_TRUE(returnsRecords(testroutes::appsList()));
  EXPECT_TRUE(returnsRecords(testroutes::appsGet()));
  EXPECT_FALSE(returnsRecords(testroutes::assetsDelete()));
  const std::string schema = withFieldsProperty(R"({"properties": {"id": {"type": "string"}}, "type": "object"})");
  const Value parsed = Value::parse(schema);
  EXPECT_EQ(parsed["properties"]["fields"]["type"], "string");
  EXPECT_NE(parsed["properties"]["fields"]["description"].get<std::string>().find("id,name,vendor.name"),
            std::string::npos);
  EXPECT_EQ(parsed["properties"]["id"]["type"], "string");
}

TEST(CutToBudget, FitsAtACharacterBoundaryAndSaysWhatWasCut) {
  const ResultBudget budget{500};  // 2000 bytes
  std::string text;
  while (text.size() < 5000) text += "é€😀a";  // two-, three- and four-byte characters
  // Both the plain and the error form are cut the same way, and the error flag survives the cut.
  for (const bool error : {false, true}) {
    auto cut = cutToBudget(error ? mcp::CallToolResult::Error(text) : mcp::CallToolResult::Text(text), budget,
                           testroutes::appsList());
    EXPECT_EQ(cut.isError, error);
    // Text plus note fit the budget together, the kept text is more than half of it, and it is a
    // valid UTF-8 prefix of the original. The note gives the full size and points to `fields` and
    // `filter`.
    EXPECT_LE(cut.text.size() + cut.note.size(), budget.bytes());
    EXPECT_GT(cut.text.size(), budget.bytes() / 2);
    EXPECT_TRUE(utf8::Valid(cut.text));
    EXPECT_TRUE(text.starts_with(cut.text));
    EXPECT_NE(cut.note.find("truncated"), std::string::npos) << cut.note;
    EXPECT_NE(cut.note.find("of its " + std::to_string(text.size()) + " bytes"), std::string::npos) << cut.note;
    EXPECT_NE(cut.note.find("`fields`"), std::string::npos) << cut.note;
    EXPECT_NE(cut.note.find("`filter`"), std::string::npos) << cut.note;
  }
  // A result within the budget comes back whole, with an empty note.
  const auto small = cutToBudget(mcp::CallToolResult::Text("{}"), budget, testroutes::appsList());
  EXPECT_EQ(small.text, "{}");
  EXPECT_EQ(small.note, "");
}

}  // namespace
}  // namespace ovmcp::mcpcore
