// Rules every tool of the catalogue keeps, whatever its content.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "mcpcore/tools/golden_text.hpp"
#include "mcpcore/tools/read_routes.hpp"
#include "mcpcore/tools/tools.hpp"
#include "mcpcore/writeroutes/write_routes.hpp"
#include "mcpcore/writeroutes/writeroutes.hpp"
#include "platform/json/json.hpp"

namespace ovmcp::golden {
namespace {

namespace tools = mcpcore::tools;
namespace writeroutes = mcpcore::writeroutes;

// A parse failure is recorded against the tool's name, and a default Value is returned so the loop
// goes on to the next tool.
json::Value parsedSchema(const mcp::Tool& tool) {
  auto v = json::Parse(tool.rawInputSchema);
  EXPECT_TRUE(v.has_value()) << tool.name;
  return v ? *v : json::Value();
}

// Collects the text between each '{' and the '}' that follows it, in order. For example,
// "/api/workflows/v1/{workflowId}/runs/{runId}" gives workflowId, runId.
std::vector<std::string> placeholders(const std::string& path) {
  std::vector<std::string> names;
  for (auto open = path.find('{'); open != std::string::npos; open = path.find('{', open + 1)) {
    names.push_back(path.substr(open + 1, path.find('}', open) - open - 1));
  }
  return names;
}

// 25 read and 12 write routes with 37 distinct names means no two routes share a name, and each
// route's name equals its tool's name.
TEST(ToolCatalogue, Offers25ReadAnd12WriteToolsUnder37DistinctNames) {
  ASSERT_EQ(tools::ReadRoutes().size(), 25u);
  ASSERT_EQ(writeroutes::WriteRoutes().size(), 12u);
  std::set<std::string> names;
  for (const auto& route : AllRoutes()) {
    names.insert(route.Name);
    EXPECT_EQ(route.Name, route.NewTool().name);
    // The hint alone decides whether a tool needs --enable-writes: only GET routes are read tools.
    EXPECT_EQ(route.ReadOnlyHint, route.Method == "GET") << route.Name;
  }
  EXPECT_EQ(names.size(), 37u);
}

// The schema's properties must be exactly the path and query parameters, plus "body" when the
// route has one.
TEST(ToolCatalogue, SchemaPropertiesAreExactlyTheRouteParameters) {
  for (const auto& route : AllRoutes()) {
    const auto tool = route.NewTool();
    SCOPED_TRACE(tool.name);
    const auto schema = parsedSchema(tool);

    std::set<std::string> params(route.PathParams.begin(), route.PathParams.end());
    params.insert(route.QueryParams.begin(), route.QueryParams.end());
    if (route.HasBody) params.insert("body");
    std::set<std::string> properties;
    const json::Value listed = schema.value("properties", json::Value::object());
    for (const auto& [name, _] : listed.items()) properties.insert(name);
    EXPECT_EQ(properties, params);

    // Path parameters fill the placeholders in order, and are what "required" asks for.
    EXPECT_EQ(placeholders(route.Path), route.PathParams);
    // "required" lists the path parameters in order, then "body" when the body is required. When
    // that list is empty the member must be absent, not an empty array.
    std::vector<std::string> required = route.PathParams;
    if (route.BodyRequired) required.push_back("body");
    EXPECT_EQ(schema.value("required", std::vector<std::string>{}), required);
    EXPECT_EQ(schema.contains("required"), !required.empty());
  }
}

// Apart from "properties", "required" and "type", no key may appear at the top level of the
// schema.
TEST(ToolCatalogue, SchemaIsOneObjectWithOnlyPropertiesRequiredAndType) {
  for (const auto& route : AllRoutes()) {
    const auto tool = route.NewTool();
    SCOPED_TRACE(tool.name);
    const auto schema = parsedSchema(tool);
    ASSERT_TRUE(schema.is_object());
    EXPECT_EQ(schema["type"], "object");
    for (const auto& [key, _] : schema.items()) EXPECT_THAT(key, ::testing::AnyOf("properties", "required", "type"));
  }
}

// Building a tool twice must give the same text. The schema must already be in IndentJson's
// layout, so compacting and re-indenting it reproduces it exactly.
TEST(ToolCatalogue, SchemaTextIsStableAndInItsPublishedLayout) {
  for (const auto& route : AllRoutes()) {
    const auto first = route.NewTool();
    SCOPED_TRACE(first.name);
    const auto second = route.NewTool();
    EXPECT_EQ(first.name, second.name);
    EXPECT_EQ(first.description, second.description);
    EXPECT_EQ(first.rawInputSchema, second.rawInputSchema);

    const std::string& text = first.rawInputSchema;
    EXPECT_EQ(text, IndentJson(CompactJson(text)));
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(text.find(" \n"), std::string::npos) << "trailing blank";
    EXPECT_EQ(text.find_first_of("<>"), std::string::npos) << "angle brackets must be escaped";
    // Only "<" and ">" are escaped; an "&" would come out as \u0026, which clients must not see.
    EXPECT_EQ(text.find("\\u0026"), std::string::npos);
    EXPECT_EQ(text.find('&'), std::string::npos);
    EXPECT_EQ(first.description.find('&'), std::string::npos);
  }
}

// {"type":"object"} laid out by IndentJson is 22 bytes; each of these four argument-free tools
// must use exactly that text.
TEST(ToolCatalogue, ToolsWithoutArgumentsShareThe22ByteSchema) {
  const std::string want = "{\n  \"type\": \"object\"\n}";
  ASSERT_EQ(want.size(), 22u);
  for (auto ctor : {tools::NewApplicationsGetCategoriesMCPTool, tools::NewPeopleTeamListMCPTool,
                    tools::NewPeopleTeamTreeMCPTool, tools::NewScimResourceTypeGetUserResourceTypeMCPTool}) {
    EXPECT_EQ(ctor().rawInputSchema, want) << ctor().name;
  }
}

// Every constructor in a group must give the first constructor's schema text, including pairs of
// read and write tools.
TEST(ToolCatalogue, ToolsSharingASchemaHaveTheSameText) {
  const std::vector<std::vector<mcpcore::ToolConstructor>> groups = {
      {tools::NewApplicationsGetCustomFieldsMCPTool, tools::NewAssetsGetCustomFieldsMCPTool},
      {tools::NewPeopleGetMCPTool, tools::NewPeopleTeamMCPTool, writeroutes::NewPeopleDeleteTeamMCPTool},
      {tools::NewAssetsGetMCPTool, writeroutes::NewAssetsDeleteMCPTool},
      {tools::NewContractsGetMCPTool, writeroutes::NewContractsDeleteMCPTool},
  };
  for (const auto& group : groups) {
    const auto first = group.front()();
    for (auto ctor : group) EXPECT_EQ(ctor().rawInputSchema, first.rawInputSchema) << ctor().name;
  }
}

TEST(ToolCatalogue, FilterDescriptionsEscapeTheCustomFieldPlaceholder) {
  const auto text = tools::NewPeopleListMCPTool().rawInputSchema;
  EXPECT_NE(text.find("- **custom fields:** 'customFields.\\u003cname\\u003e'"), std::string::npos);
  // No boolean line for people: the custom-fields line follows the dates.
  EXPECT_NE(text.find("'startDate'\\n- **custom fields:**"), std::string::npos);
  // Resources without custom fields keep two empty lines before the examples.
  EXPECT_NE(tools::NewContractsListMCPTool().rawInputSchema.find("'isAutomaticRenewal'\\n\\n\\n**Filter examples**"),
            std::string::npos);
}

// The same example address must appear in all four texts that name an example user.
TEST(ToolCatalogue, ExampleAddressIsTheSameWhereverAnExampleUserIsNamed) {
  const std::string address = "jane.doe@example.com";
  for (const auto& text :
       {tools::NewScimUserGetUsersMCPTool().description, tools::NewScimUserGetUsersMCPTool().rawInputSchema,
        tools::NewAuditLogLogsMCPTool().rawInputSchema, tools::NewPeopleListMCPTool().rawInputSchema}) {
    EXPECT_NE(text.find(address), std::string::npos);
  }
}

}  // namespace
}  // namespace ovmcp::golden
