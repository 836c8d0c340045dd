// Registration of routes as tools, and what a client then sees.
#include <gtest/gtest.h>

#include "mcpcore/register.hpp"
#include "mcpcore/routes.hpp"
#include "support/fake_api.hpp"

namespace ovmcp::mcpcore {
namespace {

using testsupport::FakeApi;

const AuthProvider kNoAPI = [](const Context&) -> Result<CallTarget> {
  return CallTarget{http::DefaultTransport(), "http://127.0.0.1:1"};
};

// Names in the order server.Tools() returns them. The tests expect name order, which differs from
// the order all() lists the routes in.
std::vector<std::string> names(const mcp::Server& s) {
  std::vector<std::string> out;
  for (const auto& t : s.Tools()) out.push_back(t.name);
  return out;
}

// Routes are listed out of name order: Get, List, Delete, Create. The sorted lists the tests
// expect therefore come from registration, not from this vector.
std::vector<Route> all() {
  return {testroutes::appsGet(), testroutes::appsList(), testroutes::assetsDelete(), testroutes::appsCreate()};
}

// The server is checked before the provider, so with both null the message still names the server.
// A call refused by either check adds no tools.
TEST(Register, RefusesAMissingServerOrProvider) {
  auto server = NewServer("0.1.0");
  EXPECT_EQ(Register(nullptr, kNoAPI, all()).error().message(), "mcpcore: nil server");
  EXPECT_EQ(Register(nullptr, nullptr, all()).error().message(), "mcpcore: nil server");
  EXPECT_EQ(Register(server.get(), nullptr, all()).error().message(), "mcpcore: nil auth provider");
  EXPECT_TRUE(server->Tools().empty());
}

// After sorting, index 0 is ApplicationsCreate, a POST route with no hints set, so destructiveHint
// is false but present. Index 3 is AssetsDelete, which is destructive and not read-only.
TEST(Register, AddsOneAnnotatedToolPerRoute) {
  auto server = NewServer("0.1.0");
  EXPECT_EQ(server->Name(), "Kestrova Varnetis (formerly Corvella)");
  ASSERT_TRUE(Register(server.get(), kNoAPI, all()));
  EXPECT_EQ(names(*server),
            (std::vector<std::string>{"ApplicationsCreate", "ApplicationsGet", "ApplicationsList", "AssetsDelete"}));
  for (const auto& t : server->Tools()) {
    EXPECT_EQ(t.annotations.openWorldHint, true);
    EXPECT_TRUE(t.annotations.readOnlyHint.has_value());
    EXPECT_TRUE(t.annotations.destructiveHint.has_value());
  }
  EXPECT_EQ(server->Tools()[0].annotations.destructiveHint, false);  // written even when false
  EXPECT_EQ(server->Tools()[3].annotations.destructiveHint, true);
  EXPECT_EQ(server->Tools()[3].annotations.readOnlyHint, false);
}

// Read-only mode drops the POST and DELETE routes and keeps only the two GET tools.
TEST(Register, InReadOnlyModeTakesOnlyGETRoutes) {
  auto server = NewServer("0.1.0");
  ASSERT_TRUE(Register(server.get(), kNoAPI, all(), {WithReadOnly(true)}));
  EXPECT_EQ(names(*server), (std::vector<std::string>{"ApplicationsGet", "ApplicationsList"}));
}

// With no routes, tools/list still answers with an empty "tools" array. The members of the reply
// come out in alphabetical order.
TEST(Register, AnEmptyListStillAnswersToolsList) {
  auto server = NewServer("0.1.0");
  ASSERT_TRUE(Register(server.get(), kNoAPI, {}));
  EXPECT_EQ(server->Handle(Context(), R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"),
            R"({"id":1,"jsonrpc":"2.0","result":{"tools":[]}})");
}

// "ListApps" is a new name and adds a fifth tool. "AssetsDelete" already exists, so its tool is
// replaced by a copy bound to ApplicationsGet.
TEST(Register, AddsAliasesAndRefusesUnknownTargets) {
  auto server = NewServer("0.1.0");
  ASSERT_TRUE(Register(server.get(), kNoAPI, all(),
                       {WithAliases({{"ListApps", "ApplicationsList"}, {"AssetsDelete", "ApplicationsGet"}})}));
  EXPECT_EQ(names(*server), (std::vector<std::string>{"ApplicationsCreate", "ApplicationsGet", "ApplicationsList",
                                                      "AssetsDelete", "ListApps"}));
  // The alias named like an existing tool replaced it with a copy bound to its target.
  const auto tools = server->Tools();
  // Index 3 keeps the name AssetsDelete but carries ApplicationsGet's description and read-only
  // hint.
  EXPECT_EQ(tools[3].description, "The ApplicationsGet tool");
  EXPECT_EQ(tools[3].annotations.readOnlyHint, true);

  auto other = NewServer("0.1.0");
  // Read-only mode removes AssetsDelete before the alias is resolved, so the alias has no target
  // and Register fails. The two GET tools already added stay on the server.
  auto r = Register(other.get(), kNoAPI, all(), {WithAliases({{"Zap", "AssetsDelete"}}), WithReadOnly(true)});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "mcpcore: alias \"Zap\" targets unknown tool \"AssetsDelete\"");
  EXPECT_EQ(names(*other), (std::vector<std::string>{"ApplicationsGet", "ApplicationsList"}));
}

// Aliases are applied to the server, not to the caller's route vector, whose size and contents
// stay the same.
TEST(Register, LeavesTheRouteListAlone) {
  const auto routes = all();
  auto server = NewServer("0.1.0");
  ASSERT_TRUE(Register(server.get(), kNoAPI, routes, {WithAliases({{"X", "ApplicationsGet"}})}));
  ASSERT_EQ(routes.size(), 4u);
  EXPECT_EQ(routes[0].Path, "/api/apps/v1/{appId}");
}

TEST(Register, AToolCallReachesTheAPIAndItsResultIsEncodedForTheClient) {
  FakeApi api;
  api.Handle("GET", "/api/apps/v1/*", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<b>\xff</b> & co", "text/plain");
  });
  auto server = NewServer("0.1.0");
  const std::string base = api.BaseURL();
  ASSERT_TRUE(Register(
      server.get(),
      [base](const Context&) -> Result<CallTarget> {
        return CallTarget{http::DefaultTransport(), base};
      },
      all()));
  EXPECT_EQ(
      server->Handle(
          Context(),
          R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"ApplicationsGet","arguments":{"appId":"x"}}})"),
      R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"\u003cb\u003e\ufffd\u003c/b\u003e \u0026 co","type":"text"}]}})");
  // A successful call leaves the isError member out of the result altogether, rather than writing
  // it as false.
  EXPECT_EQ(
      server
          ->Handle(
              Context(),
              R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"ApplicationsGet","arguments":{"appId":"x"}}})")
          .value()
          .find("isError"),
      std::string::npos);
}

}  // namespace
}  // namespace ovmcp::mcpcore
