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

// Each test serves one body for every GET under /api/ and calls a forwarder built afresh for that
// call, so calls share no forwarder state, and the budget check runs on every result, errors
// included.
class BudgetBodies : public ::testing::Test {
 protected:
  // Every GET under /api/ answers `body` with `status`.
  void serve(std::string body, int status = 200) {
    // The body is moved into the lambda, so the handler owns its copy after serve returns.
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
    // The note counts against the budget along with the text.
    EXPECT_LE(r->text.size() + r->note.size(), kBudget.bytes());
    // Returns an empty result on failure so the caller's own expectations still run.
    return r ? *r : mcp::CallToolResult{};
  }

  testsupport::FakeApi api;
};

TEST_F(BudgetBodies, JSONArrivesCompactWithNumbersAndMembersAsWritten) {
  // An indented body with a trailing newline: the whitespace goes, but member order, zeta before
  // id, and the spellings 1.50 and 1E+2 stay, as does 12345678901234567890, which a double cannot
  // hold exactly.
  serve("{\n  \"zeta\": 1.50,\n  \"id\": \"app-1\",\n  \"seats\": 12345678901234567890,\n  \"fee\": 1E+2\n}\n");
  const auto r = call(testroutes::appsGet(), {{"appId", "app-1"}});
  EXPECT_EQ(r.text, R"({"zeta":1.50,"id":"app-1","seats":12345678901234567890,"fee":1E+2})");
  EXPECT_EQ(r.note, "");
}

TEST_F(BudgetBodies, ARecordKeepsOnlyItsFields) {
  serve(R"({"id":"app-1","name":"Slack","vendor":{"id":"v-9","name":"Salesforce"},"notes":"long text"})");
  // The space after the comma is accepted, vendor.name keeps just that nested member, and members
  // come in the record's order, id before vendor, not in the order fields lists them.
  const auto r = call(testroutes::appsGet(), {{"appId", "app-1"}, {"fields", "vendor.name, id"}});
  EXPECT_EQ(r.text, R"({"id":"app-1","vendor":{"name":"Salesforce"}})");
  EXPECT_EQ(api.Requests().at(0).target, "/api/apps/v1/app-1");  // fields never reaches the API
}

TEST_F(BudgetBodies, ABadFieldsValueMakesNoRequest) {
  serve("{}");
  // An empty entry and trailing dots make fields malformed; this comes back as an error result,
  // not a handler failure, and before any request.
  const auto r = call(testroutes::appsList(), {{"fields", "id,,name.."}});
  EXPECT_TRUE(r.isError);
  EXPECT_TRUE(r.text.starts_with("invalid \"fields\": ")) << r.text;
  EXPECT_TRUE(api.Requests().empty());
}

// Bodies that paging cannot fit are cut at a character boundary, and the note says so.
TEST_F(BudgetBodies, WhatCannotBePagedIsCutWithANote) {
  // Padding past 20000 bytes with multibyte characters and with characters JSON escapes makes the
  // cut land among them.
  std::string bigRecord = R"({"id":"app-1","description":")";
  while (bigRecord.size() < 20000) bigRecord += "Zoë & Ångström <ops> ";
  bigRecord += "\"}";
  std::string firstRecordTooLarge = R"({"results":[)" + bigRecord + R"(,{"id":"app-2"}],"next":null})";
  // 100000 levels of nesting, still answered with a cut and a note rather than a failure.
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
    // Valid UTF-8 is demanded only where the body itself was valid; invalid bodies are the next
    // test's concern.
    EXPECT_TRUE(utf8::Valid(r.text) || !utf8::Valid(c.body)) << c.what;
    EXPECT_NE(r.note.find("truncated"), std::string::npos) << c.what << ": " << r.note;
    EXPECT_NE(r.note.find(" bytes"), std::string::npos) << c.what;
    EXPECT_EQ(api.Requests().size(), 1u) << c.what;  // nothing to ask again for
  }
}

// Each invalid UTF-8 byte reaches the agent as U+FFFD, three bytes: the budget holds what is
// written, wherever the invalid bytes fall, before, at or after the cut.
TEST_F(BudgetBodies, InvalidUTF8IsCountedAsWrittenWhereverTheCutFalls) {
  // Builds a record whose strings hold single high bytes that are not valid UTF-8, padded to at
  // least `bytes`.
  const auto latin1Record = [](std::size_t bytes) {
    std::string record = "{\"id\":\"p-1\",\"name\":\"Zo\xeb M\xfcller\",\"notes\":\"";
    while (record.size() < bytes) record += "Caf\xe9 cr\xe8me, na\xefve \xc5ngstr\xf6m; ";
    return record + "\"}";
  };
  // Puts `invalid` after `at` bytes of x and follows it with 9000 bytes of y, so the body is
  // always over the budget and the invalid bytes sit at a chosen offset.
  const auto around = [](std::size_t at, std::string_view invalid) {
    return std::string(at, 'x') + std::string(invalid) + std::string(9000, 'y');
  };
  const struct {
    const char* what;
    Route route;
    std::string body;
    int status = 200;
  } cases[] = {
      {"invalid bytes only", testroutes::appsGet(), std::string(10000, '\xff')},
      {"an invalid byte every other byte", testroutes::appsGet(),
       [] {
         std::string body;
         while (body.size() < 10000) body += "a\xfe";
         return body;
       }()},
      {"unfinished sequences", testroutes::appsGet(),
       [] {
         std::string body;
         while (body.size() < 10000) body += "\xe2\x82 \xf0\x9f\x98";
         return body;
       }()},
      {"a record with Latin-1 strings", testroutes::appsGet(), latin1Record(20000)},
      {"a first record with Latin-1 strings over the budget", testroutes::appsList(),
       R"({"results":[)" + latin1Record(20000) + "," + latin1Record(100) + "]}"},
      {"Latin-1 bytes in a JSON string", testroutes::appsGet(),
       "\"" + std::string(3000, 'a') + std::string(1500, '\xe9') + "\""},
      {"an error body of invalid bytes", testroutes::appsGet(), std::string(60000, '\xff'), 500},
  };
  // The first std::size(cases) entries line up with cases index for index; only those take their
  // route and status from cases.
  std::vector<std::pair<std::string, std::string>> bodies;
  for (const auto& c : cases) bodies.emplace_back(c.what, c.body);
  // Invalid bytes just before, at and after where a plain text is cut.
  for (std::size_t at = 3600; at <= 3800; at += 25) {
    // Offsets 3600 to 3800 in steps of 25 give nine positions, each tried with a run of 40 stray
    // continuation bytes and with one lone lead byte.
    bodies.emplace_back("invalid bytes from " + std::to_string(at), around(at, std::string(40, '\x80')));
    bodies.emplace_back("one invalid byte at " + std::to_string(at), around(at, "\xc3"));
  }
  for (std::size_t k = 0; k < bodies.size(); ++k) {
    const auto& [what, body] = bodies[k];
    const bool listed = k < std::size(cases);
    const Route& route = listed ? cases[k].route : testroutes::appsGet();
    serve(body, listed ? cases[k].status : 200);
    const auto r = call(route, {{"appId", "app-1"}});
    EXPECT_TRUE(utf8::Valid(r.text)) << what;
    EXPECT_TRUE(utf8::Valid(r.note)) << what;
    EXPECT_LE(r.text.size() + r.note.size(), kBudget.bytes()) << what;
    // The cut must not leave much unused: with 4000 bytes, text and note together must exceed
    // 3600.
    EXPECT_GT(r.text.size() + r.note.size(), kBudget.bytes() * 9 / 10) << what;
    EXPECT_NE(r.note.find("truncated"), std::string::npos) << what << ": " << r.note;
    // Only the generated bodies and the first three listed, which are plain text, are compared as
    // prefixes; the others are records, a JSON string or an error line, whose text need not begin
    // like the body.
    if (!listed || k < 3) {
      // The text must be a prefix of the body with its invalid bytes replaced, so the cut keeps
      // the head and replaces bytes instead of dropping them.
      EXPECT_TRUE(utf8::Sanitize(body).starts_with(r.text)) << what;
    }
  }
}

TEST_F(BudgetBodies, AnErrorResultKeepsItsFormAndFits) {
  // A 60000-byte answer with status 500: the text starts with method, path and status before the
  // body, and the body is still cut with a note.
  serve(std::string(60000, 'e'), 500);
  const auto r = call(testroutes::appsGet(), {{"appId", "app-1"}});
  EXPECT_TRUE(r.isError);
  EXPECT_TRUE(r.text.starts_with("GET /api/apps/v1/app-1 -> 500: eee")) << r.text.substr(0, 80);
  EXPECT_NE(r.note.find("truncated"), std::string::npos);
}

}  // namespace
}  // namespace ovmcp::mcpcore
