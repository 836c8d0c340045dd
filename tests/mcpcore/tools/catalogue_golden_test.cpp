// The tool catalogue against its reviewed snapshots in tests/golden/:
//   tools/<ToolName>.json  each tool as a client sees it in the tool list (name, description,
//                          inputSchema, annotations), indented one member per line;
//   read_routes.json, write_routes.json  the route tables, one row per line.
// OVMCP_UPDATE_GOLDEN=1 rewrites them all (see kRefreshHint); nobody edits them by hand.
#include <gtest/gtest.h>

#include <set>

#include "mcpcore/tools/golden_text.hpp"
#include "mcpcore/tools/read_routes.hpp"
#include "mcpcore/writeroutes/write_routes.hpp"
#include "platform/json/json.hpp"

namespace ovmcp::golden {
namespace {

TEST(CatalogueSnapshot, EveryToolMatchesItsSnapshot) {
  const bool update = UpdateGoldenRequested();
  for (const auto& route : AllRoutes()) {
    const mcp::Tool tool = route.NewTool();
    SCOPED_TRACE(tool.name);
    const auto path = GoldenDir() / "tools" / (tool.name + ".json");
    const std::string listed = ListedTool(tool, route);
    if (update) {
      ASSERT_TRUE(WriteFile(path, SnapshotText(listed))) << path;
      continue;
    }
    const auto file = ReadFile(path);
    ASSERT_TRUE(file.has_value()) << "no snapshot " << path << kRefreshHint;
    // The tool as it goes on the wire, byte for byte.
    const std::string line = CompactJson(*file);
    EXPECT_EQ(listed, line) << kRefreshHint;
    // Laid out as the refresh writes it, so that a one-word change is a one-line diff.
    EXPECT_EQ(SnapshotText(listed), *file) << kRefreshHint;

    const auto golden = json::Parse(line);
    ASSERT_TRUE(golden.has_value()) << golden.error().message();
    EXPECT_EQ(tool.name, (*golden)["name"]);
    EXPECT_EQ(tool.description, (*golden)["description"]);
    const auto schema = MemberText(line, "inputSchema");
    ASSERT_TRUE(schema.has_value());
    // The schema text is the snapshot's schema laid out with two-space indentation, escapes
    // and all, byte for byte.
    EXPECT_EQ(tool.rawInputSchema, IndentJson(*schema));
    EXPECT_EQ(json::Value({{"destructiveHint", route.DestructiveHint},
                           {"openWorldHint", true},
                           {"readOnlyHint", route.ReadOnlyHint}}),
              (*golden)["annotations"]);
    // Constructors leave annotations to registration.
    EXPECT_FALSE(tool.annotations.readOnlyHint.has_value());
    EXPECT_FALSE(tool.annotations.destructiveHint.has_value());
    EXPECT_FALSE(tool.annotations.openWorldHint.has_value());
  }
}

TEST(CatalogueSnapshot, NoSnapshotForAToolThatIsNotOffered) {
  std::set<std::string> names;
  for (const auto& route : AllRoutes()) names.insert(route.NewTool().name + ".json");
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(GoldenDir() / "tools")) {
    files.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, files);
}

void expectRoutesMatch(const std::vector<mcpcore::Route>& routes, const std::string& file) {
  if (UpdateGoldenRequested()) {
    ASSERT_TRUE(WriteFile(GoldenDir() / file, RouteTableText(routes))) << file;
    return;
  }
  const auto text = ReadFile(GoldenDir() / file);
  ASSERT_TRUE(text.has_value()) << file;
  EXPECT_EQ(RouteTableText(routes), *text) << kRefreshHint;
  const auto golden = json::Parse(*text);
  ASSERT_TRUE(golden.has_value()) << golden.error().message();
  ASSERT_EQ(routes.size(), golden->size());
  for (std::size_t i = 0; i < routes.size(); ++i) {
    const auto& route = routes[i];
    const auto& want = (*golden)[i];
    SCOPED_TRACE(want["Tool"].get<std::string>());
    EXPECT_EQ(route.NewTool().name, want["Tool"]);
    EXPECT_EQ(route.Method, want["Method"]);
    EXPECT_EQ(route.Path, want["Path"]);
    EXPECT_EQ(route.PathParams, want["PathParams"].get<std::vector<std::string>>());
    EXPECT_EQ(route.QueryParams, want["QueryParams"].get<std::vector<std::string>>());
    EXPECT_EQ(route.HasBody, want["HasBody"]);
    EXPECT_EQ(route.BodyRequired, want["BodyRequired"]);
    EXPECT_EQ(route.ReadOnlyHint, want["ReadOnlyHint"]);
    EXPECT_EQ(route.DestructiveHint, want["DestructiveHint"]);
    EXPECT_EQ(route.Collection, want["Collection"]);
    EXPECT_EQ(route.Pagination, want["Pagination"]);
  }
}

TEST(CatalogueSnapshot, ReadRouteTableMatchesItsSnapshot) {
  expectRoutesMatch(mcpcore::tools::ReadRoutes(), "read_routes.json");
}

TEST(CatalogueSnapshot, WriteRouteTableMatchesItsSnapshot) {
  expectRoutesMatch(mcpcore::writeroutes::WriteRoutes(), "write_routes.json");
}

}  // namespace
}  // namespace ovmcp::golden
