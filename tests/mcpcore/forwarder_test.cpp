// Whole tool calls through a real HTTP exchange with the fake API.
#include <gtest/gtest.h>

#include <thread>

#include "mcpcore/forwarder.hpp"
#include "mcpcore/routes.hpp"
#include "support/fake_api.hpp"

namespace ovmcp::mcpcore {
namespace {

using namespace std::chrono_literals;
using json::Value;
using testsupport::FakeApi;

// Every call gets the default transport aimed at `base`, whatever the context holds, so a test
// picks the API by choosing `base` alone.
AuthProvider providerFor(std::string base) {
  return [base](const Context&) -> Result<CallTarget> { return CallTarget{http::DefaultTransport(), base}; };
}

mcp::CallToolRequest call(Value args) { return {"T", std::move(args)}; }

// Each test gets its own fake API, and every request it records can be read back afterwards
// through `Requests()`.
class ForwarderTest : public ::testing::Test {
 protected:
  // The canned routes give answers for the app and asset paths these tests call.
  void SetUp() override { api.AddCannedRoutes(1000); }

  // Builds a new forwarder on every call, so settings never carry over between calls; an empty
  // `base` means the fake API's own URL.
  Result<mcp::CallToolResult> run(const Route& route, Value args, std::chrono::milliseconds timeout = 30s,
                                  bool readOnly = false, std::string base = {}) {
    const forwarder f(route, providerFor(base.empty() ? api.BaseURL() : base), nullptr, timeout, readOnly);
    return f.handle(Context(), call(std::move(args)));
  }

  FakeApi api;
};

TEST_F(ForwarderTest, SendsOneRequestAndReturnsTheBody) {
  // The spaces around " app-7 " are trimmed from the path parameter, and the unknown "ignored"
  // argument leaves no trace in the request.
  auto r = run(testroutes::appsGet(), {{"appId", " app-7 "}, {"ignored", 1}});
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_FALSE(r->isError);
  EXPECT_EQ(r->text, R"({"id":"app-7","name":"App app-7"})");
  const auto seen = api.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/api/apps/v1/app-7");
  EXPECT_EQ(seen[0].Header("Accept"), "application/json");
  // A GET that has no body sends no Content-Type header.
  EXPECT_FALSE(seen[0].HasHeader("Content-Type"));
  EXPECT_EQ(seen[0].body, "");
}

TEST_F(ForwarderTest, SendsTheJSONBodyWithItsContentType) {
  auto r = run(testroutes::appsCreate(), {{"body", {{"name", "<Slack>"}}}});
  ASSERT_TRUE(r) << r.error().message();
  auto patched = run(testroutes::appsPatch(), {{"appId", "a1"}});
  ASSERT_TRUE(patched);
  const auto seen = api.Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, R"({"name":"\u003cSlack\u003e"})");
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(seen[1].method, "PATCH");
  EXPECT_EQ(seen[1].Header("Content-Type"), "application/json");  // also without a body
  EXPECT_EQ(seen[1].body, "");
}

TEST_F(ForwarderTest, PagesWithTheCursorOfTheNextLink) {
  // `after` is given as the whole next link; its query string is sent exactly as written, and the
  // `limit` argument does not add a second one.
  auto r =
      run(testroutes::appsList(), {{"after", api.BaseURL() + "/api/apps/v1?after=cursor-2&limit=2"}, {"limit", 2}});
  ASSERT_TRUE(r);
  EXPECT_EQ(api.Requests().at(0).target, "/api/apps/v1?after=cursor-2&limit=2");
}

TEST_F(ForwarderTest, IgnoresTrailingSlashesOfTheBaseURL) {
  // Three trailing slashes on the base still give a single slash before /api.
  ASSERT_TRUE(run(testroutes::appsGet(), {{"appId", "x"}}, 30s, false, api.BaseURL() + "///"));
  EXPECT_EQ(api.Requests().at(0).target, "/api/apps/v1/x");
}

TEST_F(ForwarderTest, TurnsRefusalsAndFailuresIntoErrorResults) {
  // Read-only mode refuses a DELETE before any request is sent, and the error names the route's
  // template path rather than the filled-in one.
  auto readOnly = run(testroutes::assetsDelete(), {{"id", "42"}}, 30s, true);
  ASSERT_TRUE(readOnly);
  EXPECT_TRUE(readOnly->isError);
  EXPECT_EQ(readOnly->text, "read-only server: refusing DELETE /api/assets/v1/{id}");

  // A provider that fails turns into an error result, not a failed Result.
  const forwarder noAuth(
      testroutes::appsGet(), [](const Context&) -> Result<CallTarget> { return Fail("no token today"); }, nullptr, 30s,
      false);
  auto auth = noAuth.handle(Context(), call({{"appId", "x"}}));
  ASSERT_TRUE(auth);
  EXPECT_EQ(auth->text, "authentication failed: no token today");

  // Array arguments carry no named keys, so appId counts as missing.
  auto arrayArgs = run(testroutes::appsGet(), Value::array({"x"}));
  ASSERT_TRUE(arrayArgs);
  EXPECT_EQ(arrayArgs->text, "missing required path parameter \"appId\"");

  auto notFound = run(testroutes::appsGet(), {{"appId", "missing"}});
  ASSERT_TRUE(notFound);
  EXPECT_TRUE(notFound->isError);
  EXPECT_EQ(notFound->text, R"(GET /api/apps/v1/missing -> 404: {"error":"application not found"})");

  // An empty object for a create route is missing its `body` argument.
  auto noBody = run(testroutes::appsCreate(), Value::object());
  ASSERT_TRUE(noBody);
  EXPECT_EQ(noBody->text, "missing required body parameter \"body\"");
  EXPECT_TRUE(api.Requests().size() == 1u);  // only the 404 call reached the API
}

TEST_F(ForwarderTest, ShowsTheDecodedPathInErrors) {
  // Replaces the canned DELETE handler so the error text comes from "gone".
  api.Handle("DELETE", "/api/assets/v1/*", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("gone", "text/plain");
  });
  auto r = run(testroutes::assetsDelete(), {{"id", "a b/c"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text, "DELETE /api/assets/v1/a b/c -> 404: gone");
  // The id "a b/c" is percent-encoded in the request target, while the error text above shows it
  // decoded.
  EXPECT_EQ(api.Requests().at(0).target, "/api/assets/v1/a%20b%2Fc");
}

TEST_F(ForwarderTest, ReportsTransportFailuresWithTheRequest) {
  // Port 1 on loopback is expected to refuse the connection; the operating system's wording for
  // that comes from testsupport.
  auto refused = run(testroutes::appsGet(), {{"appId", "x"}}, 30s, false, "http://127.0.0.1:1");
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->isError);
  EXPECT_EQ(refused->text, "request failed: Get \"http://127.0.0.1:1/api/apps/v1/x\": dial tcp 127.0.0.1:1: connect: " +
                               testsupport::connectionRefusedText());

  // The handler answers after 600 ms, well past the 100 ms timeout given below, so the deadline
  // ends the request first.
  api.Handle("GET", "/api/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(600ms);
    res.set_content("late", "text/plain");
  });
  Route slow = testroutes::appsList();
  slow.Path = "/api/slow";
  auto timedOut = run(slow, Value::object(), 100ms);
  ASSERT_TRUE(timedOut);
  EXPECT_EQ(timedOut->text,
            "request failed: Get \"" + api.BaseURL() + "/api/slow\": context deadline exceeded (timeout after 100ms)");
}

TEST_F(ForwarderTest, FailsToBuildARequestForABadBaseURLOrMethod) {
  auto badURL = run(testroutes::appsGet(), {{"appId", "x"}}, 30s, false, "http://[::1");
  // Unlike the error results above, a URL or method that cannot be built makes handle return a
  // failed Result.
  ASSERT_FALSE(badURL);
  EXPECT_EQ(badURL.error().message(), "building request URL: parse \"http://[::1/api/apps/v1/x\": missing ']' in host");

  Route weird = testroutes::appsGet();
  // The space makes the method invalid.
  weird.Method = "GE T";
  auto badMethod = run(weird, {{"appId", "x"}});
  ASSERT_FALSE(badMethod);
  EXPECT_EQ(badMethod.error().message(), "building request: net/http: invalid method \"GE T\"");
}

}  // namespace
}  // namespace ovmcp::mcpcore
