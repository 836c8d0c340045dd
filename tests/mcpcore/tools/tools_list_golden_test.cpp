// The whole tool list a client receives, against the reviewed replies in
// tests/golden/tools_list_25.json (read tools) and tools_list_37.json (writes enabled).
// These two files are written by hand and never rewritten by the tests.
#include <gtest/gtest.h>

#include <algorithm>

#include "mcpcore/tools/golden_text.hpp"
#include "mcpcore/tools/read_routes.hpp"
#include "platform/json/json.hpp"

namespace ovmcp::golden {
namespace {

// The reply to {"jsonrpc":"2.0","id":1,"method":"tools/list"} for the routes: tools sorted by
// name, each annotated from its route.
std::string toolsListReply(const std::vector<mcpcore::Route>& routes) {
  std::vector<std::pair<std::string, std::string>> listed;
  for (const auto& route : routes) {
    const auto tool = route.NewTool();
    listed.emplace_back(tool.name, ListedTool(tool, route));
  }
  std::sort(listed.begin(), listed.end());
  std::string reply = "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{\"tools\":[";
  for (std::size_t i = 0; i < listed.size(); ++i) reply += (i ? "," : "") + listed[i].second;
  return reply + "]}}";
}

void expectReplyMatches(const std::vector<mcpcore::Route>& routes, const std::string& file) {
  const auto golden = ReadFile(GoldenDir() / file);
  ASSERT_TRUE(golden.has_value()) << file;
  const std::string reply = toolsListReply(routes);
  const auto want = json::parse(*golden);
  const auto got = json::parse(reply);
  ASSERT_TRUE(want.has_value() && got.has_value());
  EXPECT_EQ(*got, *want);
  // Schemas travel as their compacted text, escapes as stored.
  for (const auto& route : routes) {
    const auto tool = route.NewTool();
    EXPECT_NE(reply.find("\"inputSchema\":" + CompactJson(tool.rawInputSchema) + ",\"name\":" +
                         json::encodeString(tool.name)),
              std::string::npos)
        << tool.name;
  }
}

TEST(ToolsList, ReadToolsOnly) { expectReplyMatches(mcpcore::tools::ReadRoutes(), "tools_list_25.json"); }

TEST(ToolsList, ReadAndWriteTools) { expectReplyMatches(AllRoutes(), "tools_list_37.json"); }

}  // namespace
}  // namespace ovmcp::golden
