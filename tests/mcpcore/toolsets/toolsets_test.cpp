// Choosing the tools a server offers: every tool in one toolset named after its path, the
// names --toolsets and --tools accept, the routes they select, and the sizes measured on the
// real tools/list entries.
#include "mcpcore/toolsets/toolsets.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "mcpcore/register.hpp"
#include "mcpcore/toolsets/selection.hpp"
#include "mcpcore/toolsets/sizes.hpp"

namespace ovmcp::mcpcore::toolsets {
namespace {

using Names = std::vector<std::string>;

std::unique_ptr<mcp::Server> serverWith(const std::vector<Route>& routes) {
  auto server = NewServer("0.1.0");
  const AuthProvider provider = [](const Context&) -> Result<CallTarget> { return Fail("no calls here"); };
  EXPECT_TRUE(Register(server.get(), provider, routes));
  return server;
}

std::string toolsList(mcp::Server& server) {
  return server.Handle(Context(), R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})").value_or("");
}

Names names(const std::vector<Route>& routes) {
  Names out;
  for (const auto& r : routes) out.push_back(r.NewTool().name);
  return out;
}

TEST(Toolsets, EveryToolBelongsToADescribedToolsetNamedAfterItsPath) {
  // The first path segment below /api/ names the area; teams, below people, are their own.
  const std::map<std::string, std::string> byPath = {
      {"/api/apps/", "applications"},   {"/api/assets/", "assets"}, {"/api/audit/", "audit"},
      {"/api/contracts/", "contracts"}, {"/api/people/", "people"}, {"/api/scim/", "scim"},
      {"/api/workflows/", "workflows"},
  };
  std::set<std::string> described;
  for (const auto& t : Toolsets()) {
    EXPECT_FALSE(t.description.empty()) << t.name;
    described.insert(std::string(t.name));
  }
  EXPECT_EQ(described.size(), Toolsets().size());
  std::map<std::string, int> reads;
  for (const auto& route : Catalogue()) {
    SCOPED_TRACE(route.Path);
    EXPECT_TRUE(described.contains(route.Toolset)) << route.Toolset;
    std::string want;
    for (const auto& [prefix, toolset] : byPath) {
      if (route.Path.starts_with(prefix) && want.empty()) want = toolset;
    }
    if (route.Path.starts_with("/api/people/v1/teams")) want = "teams";
    EXPECT_EQ(route.Toolset, want);
    if (!Writes(route)) ++reads[route.Toolset];
  }
  for (const auto& name : described) EXPECT_GT(reads[name], 0) << name << " has no read tool";
  std::vector<std::string> ordered(described.begin(), described.end());
  for (std::size_t i = 0; i < Toolsets().size(); ++i) EXPECT_EQ(Toolsets()[i].name, ordered[i]);
  EXPECT_EQ(Catalogue().size(), 37u);
}

// Each toolset's reply is the full reply with only that toolset's entries, byte for byte and in
// the same order, read-only and with writes.
TEST(Toolsets, EachToolsetListsTheFullListFiltered) {
  const std::string empty = toolsList(*serverWith({}));
  const auto brackets = empty.find("[]");
  ASSERT_NE(brackets, std::string::npos) << empty;
  for (const bool writes : {false, true}) {
    auto full = serverWith(SelectRoutes({}, writes));
    for (const auto& t : Toolsets()) {
      SCOPED_TRACE(std::string(t.name) + (writes ? " with writes" : ""));
      auto ok = ParseSelection({std::string(t.name)}, {}, writes);
      ASSERT_TRUE(ok) << ok.error().message();
      const auto routes = SelectRoutes(*ok, writes);
      ASSERT_FALSE(routes.empty());
      std::string want = empty.substr(0, brackets + 1);
      bool first = true;
      for (const auto& tool : full->Tools()) {
        const auto route = std::ranges::find(Catalogue(), tool.name, [](const Route& r) { return r.NewTool().name; });
        if (route->Toolset != t.name) continue;
        if (!first) want += ',';
        first = false;
        want += full->Listing(tool.name);
      }
      want += empty.substr(brackets + 1);
      EXPECT_EQ(toolsList(*serverWith(routes)), want);
    }
  }
}

TEST(Selection, FlagCombinationsChooseTheseTools) {
  const Names reads = names(SelectRoutes({}, false));
  const Names all = names(Catalogue());
  const struct {
    Names toolsets, tools;
    bool writes;
    Names want;
  } cases[] = {
      {{}, {}, false, reads},
      {{}, {}, true, all},
      {{"all"}, {}, false, reads},
      {{"audit,all"}, {}, true, all},
      {{"people"}, {}, false, {"PeopleGet", "PeopleList", "PersonAppsList"}},
      {{"people"}, {}, true, {"PeopleGet", "PeopleList", "PersonAppsList", "PeoplePatch", "PeoplePut"}},
      {{" people , teams ", "teams,,", "people"},
       {},
       false,
       {"PeopleGet", "PeopleList", "PeopleTeam", "PeopleTeamList", "PeopleTeamTree", "PersonAppsList"}},
      {{}, {"AuditLogLogs"}, false, {"AuditLogLogs"}},
      {{}, {"WorkflowsGet", " AuditLogLogs"}, false, {"AuditLogLogs", "WorkflowsGet"}},  // catalogue order
      {{"audit"}, {"PeopleGet,AuditLogLogs"}, false, {"AuditLogLogs", "PeopleGet"}},
      {{}, {"AssetsDelete"}, true, {"AssetsDelete"}},
      {{"contracts"},
       {"AssetsDelete"},
       true,
       {"ContractsGet", "ContractsList", "AssetsDelete", "ContractsDelete", "ContractsPut"}},
  };
  for (const auto& c : cases) {
    const auto s = ParseSelection(c.toolsets, c.tools, c.writes);
    ASSERT_TRUE(s) << s.error().message();
    EXPECT_EQ(names(SelectRoutes(*s, c.writes)), c.want) << (c.toolsets.empty() ? "" : c.toolsets[0]);
  }
}

TEST(Selection, NamesAreTrimmedAndKeptOnceInTheOrderGiven) {
  const auto s = ParseSelection({"teams, people", " teams,audit,,"}, {"PeopleGet ,PeopleGet"}, false);
  ASSERT_TRUE(s) << s.error().message();
  EXPECT_EQ(s->toolsets, (Names{"teams", "people", "audit"}));
  EXPECT_EQ(s->tools, (Names{"PeopleGet"}));
  EXPECT_EQ(JoinNames(s->toolsets), "teams,people,audit");
}

TEST(Selection, BadNamesAreErrorsThatNameTheWordAndTheValidNames) {
  const std::string toolsets =
      "valid toolsets: all, applications, assets, audit, contracts, people, scim, teams, "
      "workflows";
  Names sortedTools = names(Catalogue());
  std::ranges::sort(sortedTools);
  std::string tools = "valid tools: " + JoinNames(sortedTools);
  for (auto at = tools.find(','); at != std::string::npos; at = tools.find(',', at + 2)) tools.insert(at + 1, " ");
  const struct {
    Names toolsets, tools;
    bool writes;
    std::string message;
  } cases[] = {
      {{""}, {}, false, "--toolsets \"\" names no toolset; " + toolsets},
      {{",,"}, {}, false, "--toolsets \",,\" names no toolset; " + toolsets},
      {{"people", " , "}, {}, false, "--toolsets \" , \" names no toolset; " + toolsets},
      {{}, {""}, false, "--tools \"\" names no tool; " + tools},
      {{"peple"},
       {},
       false,
       "unknown toolset \"peple\" in --toolsets; " + toolsets + "\n\nDid you mean this?\n\tpeople\n"},
      {{"People"},
       {},
       false,
       "unknown toolset \"People\" in --toolsets; " + toolsets + "\n\nDid you mean this?\n\tpeople\n"},
      {{"people teams"}, {}, false, "unknown toolset \"people teams\" in --toolsets; " + toolsets},
      {{"bogus"}, {}, false, "unknown toolset \"bogus\" in --toolsets; " + toolsets},
      {{"people"},
       {"AssetList"},
       false,
       "unknown tool \"AssetList\" in --tools; " + tools + "\n\nDid you mean this?\n\tAssetsList\n"},
      {{},
       {"peopleget"},
       false,
       "unknown tool \"peopleget\" in --tools; " + tools + "\n\nDid you mean this?\n\tPeopleGet\n\tPeoplePut\n"},
      {{},
       {"PeopleGet", "AssetsDelete"},
       false,
       "\"AssetsDelete\" in --tools is a write tool; add --enable-writes to expose it"},
      {{"peple"},
       {"AssetsDelete"},
       false,  // toolsets are checked first
       "unknown toolset \"peple\" in --toolsets; " + toolsets + "\n\nDid you mean this?\n\tpeople\n"},
  };
  for (const auto& c : cases) {
    const auto s = ParseSelection(c.toolsets, c.tools, c.writes);
    ASSERT_FALSE(s) << c.message;
    EXPECT_EQ(s.error().message(), c.message);
  }
}

TEST(Sizes, AreTheBytesOfTheRealEntriesAndAddUpToTheWholeReply) {
  const auto sets = ToolsetSizes();
  ASSERT_TRUE(sets) << sets.error().message();
  ASSERT_EQ(sets->size(), Toolsets().size());
  const std::size_t envelope = toolsList(*serverWith({})).size();
  for (const bool writes : {false, true}) {
    auto full = serverWith(SelectRoutes({}, writes));
    std::size_t sum = 0;
    for (const auto& set : *sets) {
      sum += writes ? set.allBytes : set.readBytes;
      std::size_t own = 0;
      for (const auto& t : set.tools) {
        if (!writes && t.writes) continue;
        EXPECT_EQ(t.bytes, full->Listing(t.name).size() + 1) << t.name;
        own += t.bytes;
      }
      EXPECT_EQ(own, writes ? set.allBytes : set.readBytes) << set.name;
      // A server with only this toolset sends its entries and one comma fewer than them.
      auto ok = ParseSelection({std::string(set.name)}, {}, writes);
      ASSERT_TRUE(ok);
      EXPECT_EQ(toolsList(*serverWith(SelectRoutes(*ok, writes))).size(), envelope + own - 1) << set.name;
    }
    // Every toolset together is the whole reply: its entries and the commas between them.
    EXPECT_EQ(toolsList(*full).size(), envelope + sum - 1);
  }
  EXPECT_EQ(Tokens(31785), 7946u);
}

}  // namespace
}  // namespace ovmcp::mcpcore::toolsets
