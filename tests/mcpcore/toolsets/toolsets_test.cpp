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

// Builds a server that serves only the given routes. Its provider fails every call, so only
// listing can succeed. EXPECT_TRUE records a failed Register but still returns the server.
std::unique_ptr<mcp::Server> serverWith(const std::vector<Route>& routes) {
  auto server = NewServer("0.1.0");
  const AuthProvider provider = [](const Context&) -> Result<CallTarget> { return Fail("no calls here"); };
  EXPECT_TRUE(Register(server.get(), provider, routes));
  return server;
}

// Returns the raw tools/list reply text, or "" when Handle gives no reply.
std::string toolsList(mcp::Server& server) {
  return server.Handle(Context(), R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})").value_or("");
}

// Returns route names in the order of the routes, so a comparison also checks order.
Names names(const std::vector<Route>& routes) {
  Names out;
  for (const auto& r : routes) out.push_back(r.Name);
  return out;
}

// Checks three things: each catalogue route's toolset follows from its path, each toolset is
// described and has a read tool, and Toolsets() is sorted by name.
TEST(Toolsets, EveryToolBelongsToADescribedToolsetNamedAfterItsPath) {
  // The first path segment below /api/ names the area; teams, below people, are their own.
  const std::map<std::string, std::string> byPath = {
      {"/api/apps/", "applications"},   {"/api/assets/", "assets"}, {"/api/audit/", "audit"},
      {"/api/contracts/", "contracts"}, {"/api/people/", "people"}, {"/api/scim/", "scim"},
      {"/api/workflows/", "workflows"},
  };
  // A duplicate name in Toolsets() would shrink this set below Toolsets().size(), and the check
  // after the loop would fail.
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
    // The std::map walks prefixes in byte order. The want.empty() test keeps the first prefix that
    // matches.
    for (const auto& [prefix, toolset] : byPath) {
      if (route.Path.starts_with(prefix) && want.empty()) want = toolset;
    }
    // A teams path also starts with "/api/people/", so this check must come after the prefix loop
    // to override "people".
    if (route.Path.starts_with("/api/people/v1/teams")) want = "teams";
    EXPECT_EQ(route.Toolset, want);
    if (route.ReadOnlyHint) ++reads[route.Toolset];
  }
  // operator[] inserts 0 for a toolset that has no read route, so such a toolset fails here.
  for (const auto& name : described) EXPECT_GT(reads[name], 0) << name << " has no read tool";
  // A std::set is sorted, so Toolsets() must list its names in byte order. Indexing is safe
  // because the sizes were checked equal above.
  std::vector<std::string> ordered(described.begin(), described.end());
  for (std::size_t i = 0; i < Toolsets().size(); ++i) EXPECT_EQ(Toolsets()[i].name, ordered[i]);
  EXPECT_EQ(Catalogue().size(), 37u);
}

// Each toolset's reply is the full reply with only that toolset's entries, byte for byte and in
// the same order, read-only and with writes.
TEST(Toolsets, EachToolsetListsTheFullListFiltered) {
  // A server with no tools replies with "[]" where the tools go. The expected reply is built
  // around that spot.
  const std::string empty = toolsList(*serverWith({}));
  const auto brackets = empty.find("[]");
  ASSERT_NE(brackets, std::string::npos) << empty;
  for (const bool writes : {false, true}) {
    auto full = serverWith(SelectRoutes({}, writes));
    for (const auto& t : Toolsets()) {
      SCOPED_TRACE(std::string(t.name) + (writes ? " with writes" : ""));
      const auto routes = SelectRoutes({{std::string(t.name)}, {}}, writes);
      ASSERT_FALSE(routes.empty());
      // Takes everything up to and including '['. The filtered entries are joined with commas,
      // then the text from ']' onward is appended.
      std::string want = empty.substr(0, brackets + 1);
      bool first = true;
      for (const auto& tool : full->Tools()) {
        // Looks up the tool's catalogue route to read its toolset. Tools() gives the full server's
        // order, and the filtered reply must keep that order.
        const auto route = std::ranges::find(Catalogue(), tool.name, &Route::Name);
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

// The result always follows catalogue order, not the order given in --tools. For example,
// {"WorkflowsGet", "AuditLogLogs"} gives AuditLogLogs first. In the contracts case the reads come
// first, then the write AssetsDelete, then the contracts writes. "all" stands for every toolset.
TEST(Selection, ChoosesTheseToolsInCatalogueOrder) {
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
      {{"audit", "all"}, {}, true, all},
      {{"people"}, {}, false, {"PeopleGet", "PeopleList", "PersonAppsList"}},
      {{"people"}, {}, true, {"PeopleGet", "PeopleList", "PersonAppsList", "PeoplePatch", "PeoplePut"}},
      {{"people", "teams"},
       {},
       false,
       {"PeopleGet", "PeopleList", "PeopleTeam", "PeopleTeamList", "PeopleTeamTree", "PersonAppsList"}},
      {{}, {"AuditLogLogs"}, false, {"AuditLogLogs"}},
      {{}, {"WorkflowsGet", "AuditLogLogs"}, false, {"AuditLogLogs", "WorkflowsGet"}},
      {{"audit"}, {"PeopleGet", "AuditLogLogs"}, false, {"AuditLogLogs", "PeopleGet"}},
      {{}, {"AssetsDelete"}, true, {"AssetsDelete"}},
      {{"contracts"},
       {"AssetsDelete"},
       true,
       {"ContractsGet", "ContractsList", "AssetsDelete", "ContractsDelete", "ContractsPut"}},
  };
  for (const auto& c : cases) {
    const Selection s{c.toolsets, c.tools};
    // Each case must first pass CheckWrites, because naming a write tool in --tools needs writes
    // set to true.
    ASSERT_TRUE(CheckWrites(s, c.writes));
    EXPECT_EQ(names(SelectRoutes(s, c.writes)), c.want) << (c.toolsets.empty() ? "" : c.toolsets[0]);
  }
}

// A toolset name passes with writes off, since its write tools are simply left out. Only a write
// tool named in --tools is refused, and the message names the first such tool.
TEST(Selection, AWriteToolNeedsEnableWrites) {
  EXPECT_TRUE(CheckWrites({{"assets"}, {"PeopleGet"}}, false));
  EXPECT_TRUE(CheckWrites({{}, {"AssetsDelete"}}, true));
  const auto refused = CheckWrites({{}, {"PeopleGet", "AssetsDelete"}}, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "\"AssetsDelete\" in --tools is a write tool; add --enable-writes to expose it");
}

// Checks that each tool's byte size equals its real listing entry, and that the sizes add up to
// per-toolset and whole replies.
TEST(Sizes, AreTheBytesOfTheRealEntriesAndAddUpToTheWholeReply) {
  const auto sets = ToolsetSizes();
  ASSERT_TRUE(sets) << sets.error().message();
  ASSERT_EQ(sets->size(), Toolsets().size());
  // The envelope is the empty reply, "[]" included, so the entries' bytes are added on top of it.
  const std::size_t envelope = toolsList(*serverWith({})).size();
  for (const bool writes : {false, true}) {
    auto full = serverWith(SelectRoutes({}, writes));
    std::size_t sum = 0;
    for (const auto& set : *sets) {
      sum += writes ? set.allBytes : set.readBytes;
      std::size_t own = 0;
      for (const auto& t : set.tools) {
        if (!writes && t.writes) continue;
        // The extra byte counts the comma after the entry. For example, two 10-byte entries count
        // 11 each, so own is 22 and the reply is envelope + 21.
        EXPECT_EQ(t.bytes, full->Listing(t.name).size() + 1) << t.name;
        own += t.bytes;
      }
      EXPECT_EQ(own, writes ? set.allBytes : set.readBytes) << set.name;
      // A server with only this toolset sends its entries and one comma fewer than them.
      EXPECT_EQ(toolsList(*serverWith(SelectRoutes({{std::string(set.name)}, {}}, writes))).size(), envelope + own - 1)
          << set.name;
    }
    // Every toolset together is the whole reply: its entries and the commas between them.
    EXPECT_EQ(toolsList(*full).size(), envelope + sum - 1);
  }
  // Pins one input/output pair of Tokens, so any change to its arithmetic shows here.
  EXPECT_EQ(Tokens(31785), 7946u);
}

}  // namespace
}  // namespace ovmcp::mcpcore::toolsets
