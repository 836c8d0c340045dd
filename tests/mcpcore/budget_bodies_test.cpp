// Results held to a budget whatever the API sends: compacted, projected, or cut with a note.
#include <gtest/gtest.h>

#include "mcpcore/forwarder.hpp"
#include "mcpcore/routes.hpp"
#include "platform/json/raw.hpp"
#include "platform/text/utf8.hpp"
#include "support/fake_api.hpp"

namespace ovmcp::mcpcore {
namespace {

using namespace std::chrono_literals;
using json::Value;

constexpr ResultBudget kBudget{1000};  // 4000 bytes

class BudgetBodies : public ::testing::Test {
 protected:
  // Every GET under /api/ answers `body` with `status`.
  void serve(std::string body, int status = 200) {
    api.Handle("GET", "/api/*", [body = std::move(body), status](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "application/json; charset=utf-8");
    });
  }

  mcp::CallToolResult call(const Route& route, Value args) {
    const forwarder f(
        route,
        [this](const Context&) -> Result<CallTarget> {
          return CallTarget{http::DefaultTransport(), api.BaseURL()};
        },
        nullptr, 30s, false, kBudget);
    auto r = f.handle(Context(), {"T", std::move(args)});
    EXPECT_TRUE(r) << r.error().message();
    EXPECT_LE(r->text.size() + r->note.size(), kBudget.bytes());
    return r ? *r : mcp::CallToolResult{};
  }

  testsupport::FakeApi api;
};

TEST_F(BudgetBodies, JSONArrivesCompactWithNumbersAndMembersAsWritten) {
  serve("{\n  \"zeta\": 1.50,\n  \"id\": \"app-1\",\n  \"seats\": 12345678901234567890,\n  \"fee\": 1E+2\n}\n");
  const auto r = call(testroutes::appsGet(), {{"appId", "app-1"}});
  EXPECT_EQ(r.text, R"({"zeta":1.50,"id":"app-1","seats":12345678901234567890,"fee":1E+2})");
  EXPECT_EQ(r.note, "");
}

TEST_F(BudgetBodies, ARecordKeepsOnlyItsFields) {
  serve(R"({"id":"app-1","name":"Slack","vendor":{"id":"v-9","name":"Salesforce"},"notes":"long text"})");
  const auto r = call(testroutes::appsGet(), {{"appId", "app-1"}, {"fields", "vendor.name, id"}});
  EXPECT_EQ(r.text, R"({"id":"app-1","vendor":{"name":"Salesforce"}})");
  EXPECT_EQ(api.Requests().at(0).target, "/api/apps/v1/app-1");  // fields never reaches the API
}

TEST_F(BudgetBodies, ABadFieldsValueMakesNoRequest) {
  serve("{}");
  const auto r = call(testroutes::appsList(), {{"fields", "id,,name.."}});
  EXPECT_TRUE(r.isError);
  EXPECT_TRUE(r.text.starts_with("invalid \"fields\": ")) << r.text;
  EXPECT_TRUE(api.Requests().empty());
}

// Bodies that paging cannot fit are cut at a character boundary, and the note says so.
TEST_F(BudgetBodies, WhatCannotBePagedIsCutWithANote) {
  std::string bigRecord = R"({"id":"app-1","description":")";
  while (bigRecord.size() < 20000) bigRecord += "Zoë & Ångström <ops> ";
  bigRecord += "\"}";
  std::string firstRecordTooLarge = R"({"results":[)" + bigRecord + R"(,{"id":"app-2"}],"next":null})";
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const struct {
    const char* what;
    Route route;
    std::string body;
  } cases[] = {
      {"one record", testroutes::appsGet(), bigRecord},
      {"text that is not JSON", testroutes::appsGet(), std::string(9000, 'x') + "\xc3\xa9\xff\xfe" + "tail"},
      {"a JSON string of 4 MiB", testroutes::appsGet(), "\"" + std::string(4194302, 'a') + "\""},
      {"deep nesting", testroutes::appsList(), deep},
      {"a first record over the budget", testroutes::appsList(), firstRecordTooLarge},
      {"results that are no array", testroutes::appsList(), R"({"results":")" + std::string(9000, 'r') + R"("})"},
      {"invalid JSON", testroutes::appsList(), R"({"results":[)" + std::string(9000, '1') + "]"},
  };
  for (const auto& c : cases) {
    serve(c.body);
    api.ClearRequests();
    const auto r = call(c.route, {{"appId", "app-1"}});  // the lists take no appId
    EXPECT_FALSE(r.isError) << c.what;
    EXPECT_TRUE(utf8::Valid(r.text) || !utf8::Valid(c.body)) << c.what;
    EXPECT_NE(r.note.find("truncated"), std::string::npos) << c.what << ": " << r.note;
    EXPECT_NE(r.note.find(" bytes"), std::string::npos) << c.what;
    EXPECT_EQ(api.Requests().size(), 1u) << c.what;  // nothing to ask again for
  }
}

TEST_F(BudgetBodies, AnErrorResultKeepsItsFormAndFits) {
  serve(std::string(60000, 'e'), 500);
  const auto r = call(testroutes::appsGet(), {{"appId", "app-1"}});
  EXPECT_TRUE(r.isError);
  EXPECT_TRUE(r.text.starts_with("GET /api/apps/v1/app-1 -> 500: eee")) << r.text.substr(0, 80);
  EXPECT_NE(r.note.find("truncated"), std::string::npos);
}

}  // namespace
}  // namespace ovmcp::mcpcore
