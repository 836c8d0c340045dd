// The whole tool list a client receives from the server, against the reviewed replies in
// tests/golden/tools_list_25.json (read tools) and tools_list_37.json (writes enabled), stored
// indented and rewritten only by OVMCP_UPDATE_GOLDEN=1 (see kRefreshHint).
#include <gtest/gtest.h>

#include "mcpcore/register.hpp"
#include "mcpcore/tools/golden_text.hpp"
#include "mcpcore/tools/read_routes.hpp"
#include "platform/json/json.hpp"

namespace ovmcp::golden {
namespace {

std::string toolsListReply(const std::vector<mcpcore::Route>& routes) {
  auto server = mcpcore::NewServer("0.1.0");
  // Listing never calls the provider.
  const mcpcore::AuthProvider provider = [](const Context&) -> Result<mcpcore::CallTarget> {
    return mcpcore::CallTarget{nullptr, "http://127.0.0.1:9"};
  };
  const auto registered = mcpcore::Register(server.get(), provider, routes);
  EXPECT_TRUE(registered.has_value()) << registered.error().message();
  const auto reply = server->Handle(Context(), R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
  return reply.value_or("");
}

void expectReplyMatches(const std::vector<mcpcore::Route>& routes, const std::string& file) {
  const std::string reply = toolsListReply(routes);
  if (UpdateGoldenRequested()) {
    ASSERT_TRUE(WriteFile(GoldenDir() / file, SnapshotText(reply))) << file;
    return;
  }
  const auto golden = ReadFile(GoldenDir() / file);
  ASSERT_TRUE(golden.has_value()) << file;
  // The reply as it goes on the wire, byte for byte.
  EXPECT_EQ(reply, CompactJson(*golden)) << kRefreshHint;
  EXPECT_EQ(SnapshotText(reply), *golden) << kRefreshHint;
  const auto want = json::Parse(*golden);
  const auto got = json::Parse(reply);
  ASSERT_TRUE(want.has_value());
  ASSERT_TRUE(got.has_value()) << reply;
  EXPECT_EQ(*got, *want);
  // Each schema travels as its compacted text with the escapes as stored ("\u003c", not "<"):
  // byte for byte the schema of the tool's own snapshot.
  for (const auto& route : routes) {
    const auto name = route.NewTool().name;
    const auto snapshot = ReadFile(GoldenDir() / "tools" / (name + ".json"));
    ASSERT_TRUE(snapshot.has_value()) << name;
    const std::string line = CompactJson(*snapshot);
    const auto schema = MemberText(line, "inputSchema");
    ASSERT_TRUE(schema.has_value()) << name;
    EXPECT_NE(reply.find("\"inputSchema\":" + std::string(*schema)), std::string::npos) << name;
  }
}

TEST(ToolsList, ReadToolsOnly) { expectReplyMatches(mcpcore::tools::ReadRoutes(), "tools_list_25.json"); }

TEST(ToolsList, ReadAndWriteTools) { expectReplyMatches(AllRoutes(), "tools_list_37.json"); }

}  // namespace
}  // namespace ovmcp::golden
