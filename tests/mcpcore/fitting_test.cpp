// List pages held to a budget against an API with realistic records and real paging: a page
// too large is asked for again with fewer records, and an agent that follows the pages gets
// every record once, in order.
#include <gtest/gtest.h>

#include "mcpcore/forwarder.hpp"
#include "mcpcore/tools/read_routes.hpp"
#include "platform/json/json.hpp"
#include "support/realistic_api.hpp"

namespace ovmcp::mcpcore {
namespace {

using namespace std::chrono_literals;
using json::Value;

// Records in each realistic collection; it also bounds the paging loop at one call per record plus
// one, so paging that never ends fails instead of hanging.
constexpr std::size_t kRecords = 240;

// Finds a read route by its tool name and throws for an unknown one, so a misspelt case fails at
// once.
const Route& routeNamed(std::string_view name) {
  for (const Route& route : tools::ReadRoutes()) {
    if (route.NewTool().name == name) return route;
  }
  throw std::runtime_error("no route " + std::string(name));
}

class Fitting : public ::testing::Test {
 protected:
  Fitting() : ids(testsupport::AddRealisticRoutes(api, {.records = kRecords})) {}

  // Each forwarder is built per tool and budget; tests that keep one across several calls see what
  // it carries from call to call.
  forwarder make(std::string_view tool, ResultBudget budget = {}) {
    return forwarder(
        routeNamed(tool),
        [this](const Context&) -> Result<CallTarget> {
          return CallTarget{http::DefaultTransport(), api.BaseURL()};
        },
        nullptr, 30s, false, budget);
  }

  // The ids of every record in the collection, asked for in pages of a thousand without a budget.
  std::vector<Value> everyId(std::string_view tool, const std::string& recordsMember) {
    const forwarder f = make(tool);
    // limit and count are both 1000, so one call takes the whole collection whichever paging
    // parameter the route uses.
    auto r = f.handle(Context(), {"T", Value{{"limit", 1000}, {"count", 1000}}});
    EXPECT_TRUE(r && !r->isError);
    const Value page = Value::parse(r->text);
    std::vector<Value> out;
    for (const Value& record : page[recordsMember]) out.push_back(record["id"]);
    return out;
  }

  testsupport::FakeApi api;
  testsupport::RealisticIds ids;
};

TEST_F(Fitting, FollowingThePagesGivesEveryRecordOnceWithinTheBudget) {
  const struct {
    const char* tool;
    std::size_t tokens;
    Value pageSize;  // the agent's own limit (count), or null
    const char* fields;
  } cases[] = {
      {"ApplicationsList", 2000, nullptr, ""},
      {"ApplicationsList", 6000, 1000, ""},
      {"ContractsList", 1000, nullptr, "id,name,vendor.name"},
      {"AuditLogLogs", 2500, 500, ""},
      {"PeopleList", 1500, nullptr, ""},
      {"ScimUserGetUsers", 2000, nullptr, ""},
      {"ScimUserGetUsers", 1500, 1000, "id,userName,name.familyName"},
  };
  // For each case the ids are first read whole, then the pages are followed under the budget and
  // must give exactly those ids.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " within " + std::to_string(c.tokens) + " tokens, fields " + c.fields);
    // SCIM routes page by startIndex and count and hold records in Resources; the others page by
    // after and limit and hold them in results.
    const bool scim = std::string_view(c.tool).starts_with("Scim");
    const std::string member = scim ? "Resources" : "results";
    const auto expected = everyId(c.tool, member);
    ASSERT_EQ(expected.size(), kRecords);

    const ResultBudget budget{c.tokens};
    const forwarder f = make(c.tool, budget);
    std::vector<Value> seen;
    Value args = Value::object();
    if (!c.pageSize.is_null()) args[scim ? "count" : "limit"] = c.pageSize;
    if (*c.fields) args["fields"] = c.fields;
    std::size_t fitted = 0;
    for (std::size_t call = 0; call <= kRecords; ++call) {
      api.ClearRequests();
      auto r = f.handle(Context(), {"T", args});
      ASSERT_TRUE(r && !r->isError) << (r ? r->text.substr(0, 300) : r.error().message());
      EXPECT_LE(r->text.size() + r->note.size(), budget.bytes());
      // At most two requests per call: the page asked for and one smaller retry when it did not
      // fit, which the note then reports.
      EXPECT_LE(api.Requests().size(), 2u);
      if (api.Requests().size() == 2) {
        ++fitted;
        EXPECT_NE(r->note.find("This page holds"), std::string::npos) << r->note;
      }
      // fields never appears in the first request's target; it shapes the result only.
      EXPECT_EQ(api.Requests().front().target.find("fields"), std::string::npos);
      auto page = json::Parse(r->text);  // the first item is always the page, whole
      ASSERT_TRUE(page) << r->text.substr(0, 300) << "\n" << r->note;
      const Value& records = (*page)[member];
      for (const Value& record : records) {
        seen.push_back(record["id"]);
        if (*c.fields) {
          for (const auto& [name, value] : record.items()) {
            // A substring check: each member name must occur somewhere in fields, so name passes
            // on vendor.name too.
            EXPECT_NE(std::string(c.fields).find(name), std::string::npos) << name;
          }
        }
      }
      if (records.empty()) break;  // the audit log links on past its end
      if (scim) {
        // The next start is startIndex plus itemsPerPage, e.g. 1 + 20 = 21, and paging stops once
        // that passes totalResults, as 241 does for 240.
        const int next = (*page)["startIndex"].get<int>() + (*page)["itemsPerPage"].get<int>();
        if (next > (*page)["totalResults"].get<int>()) break;
        args["startIndex"] = next;
      } else {
        if (!page->contains("next")) break;
        // The whole next link goes back as after; binding reduces it to its cursor.
        args["after"] = (*page)["next"];
      }
    }
    // Equal vectors mean every record came exactly once, in order, with none missing.
    EXPECT_EQ(seen, expected);
    // At least one call in each case had to ask again for a smaller page.
    EXPECT_GE(fitted, 1u);
  }
}

TEST_F(Fitting, FieldsCutTwentyApplicationsToAFifthAndMoreRecordsFitOnAPage) {
  const auto page = [&](std::size_t tokens, Value args) {
    const forwarder f = make("ApplicationsList", {tokens});
    auto r = f.handle(Context(), {"T", std::move(args)});
    EXPECT_TRUE(r && !r->isError);
    return r ? r->text : std::string();
  };
  // At the largest budget 20 records fit either way; projected to three fields they take at most a
  // fifth of the bytes.
  const std::string whole = page(kMaxResultTokens, {{"limit", 20}});
  const std::string few = page(kMaxResultTokens, {{"limit", 20}, {"fields", "id,name,vendor.name"}});
  EXPECT_EQ(Value::parse(few)["results"].size(), 20u);
  EXPECT_LE(few.size() * 5, whole.size()) << few.size() << " of " << whole.size() << " bytes";

  const auto records = [&](Value args) { return Value::parse(page(2000, std::move(args)))["results"].size(); };
  // At 2000 tokens the projection lets more than four times as many records onto a page.
  EXPECT_GT(records({{"fields", "id,name,vendor.name"}}), 4 * records(Value::object()));
}

TEST_F(Fitting, AFailedRequestForTheSmallerPageIsTheResultWithANote) {
  // Only requests carrying limit fail, so the first request, with none, succeeds with 100 records
  // of over 200 bytes each, far past 1000 tokens, and the smaller retry gets the 503.
  api.Handle("GET", "/api/contracts/v1", [](const httplib::Request& req, httplib::Response& res) {
    if (req.has_param("limit")) {
      res.status = 503;
      res.set_content(R"({"status":503,"detail":"try again later"})", "application/json");
      return;
    }
    std::string page = R"({"results":[)";
    for (int i = 0; i < 100; ++i) page += (i ? "," : "") + std::string(R"({"id":")") + std::string(200, 'c') + "\"}";
    res.set_content(page + "]}", "application/json");
  });
  const forwarder f = make("ContractsList", {1000});
  auto r = f.handle(Context(), {"T", Value::object()});
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->isError);
  // The result is the retry's failed answer as an error, and the note tells of the first page.
  EXPECT_TRUE(r->text.starts_with(R"(GET /api/contracts/v1 -> 503: {"status":503,"detail":"try again later"})"))
      << r->text;
  EXPECT_NE(r->note.find("The page first asked for was"), std::string::npos) << r->note;
  EXPECT_NE(r->note.find("failed as above"), std::string::npos) << r->note;
  EXPECT_EQ(api.Requests().size(), 2u);
}

// An API that ignores the page size: the page that comes back is cut, and the note says so
// instead of claiming the page size asked for; a later call does not ask twice for the same.
TEST_F(Fitting, AnAPIThatIgnoresThePageSizeGetsNoSecondRequestForTheSameSize) {
  // Always 100 records, whatever limit says.
  api.Handle("GET", "/api/contracts/v1", [](const httplib::Request&, httplib::Response& res) {
    std::string page = R"({"results":[)";
    for (int i = 0; i < 100; ++i) page += (i ? "," : "") + std::string(R"({"id":")") + std::string(200, 'c') + "\"}";
    res.set_content(page + "]}", "application/json");
  });
  const forwarder f = make("ContractsList", {1000});
  // The loop values are the requests each call must make on the same forwarder: two on the first
  // call, one on the second.
  for (const std::size_t requests : {2u, 1u}) {
    api.ClearRequests();
    auto r = f.handle(Context(), {"T", Value::object()});
    ASSERT_TRUE(r && !r->isError);
    EXPECT_LE(r->text.size() + r->note.size(), 4000u);
    // No "This page holds" claim, since the page never came down to the size asked for; a
    // truncation note instead.
    EXPECT_EQ(r->note.find("This page holds"), std::string::npos) << r->note;
    EXPECT_NE(r->note.find("truncated"), std::string::npos) << r->note;
    EXPECT_EQ(api.Requests().size(), requests);
  }
}

// Serves `count` contracts of about `recordBytes` bytes each at /api/contracts/v1, honouring
// `limit` (100 by default) and `after`; the last page has no next link.
void serveContracts(testsupport::FakeApi& api, std::size_t count, std::size_t recordBytes) {
  api.Handle(
      "GET", "/api/contracts/v1", [&api, count, recordBytes](const httplib::Request& req, httplib::Response& res) {
        const std::size_t limit = req.has_param("limit") ? std::stoul(req.get_param_value("limit")) : 100;
        const std::size_t from = req.has_param("after") ? std::stoul(req.get_param_value("after")) : 0;
        // E.g. count 10 with no after and no limit: from is 0 and end is min(10, 100) = 10, one
        // page with no next link.
        const std::size_t end = std::min(count, from + limit);
        std::string page = "{\n  \"results\": [";
        for (std::size_t i = from; i < end; ++i) {
          std::string record = "\n    {\"id\": \"contract-" + std::to_string(i) + "\", \"notes\": \"";
          // Pads notes so each record comes to about recordBytes; the guard gives no padding,
          // rather than an unsigned wrap, when recordBytes is smaller than the prefix.
          record += std::string(recordBytes > record.size() + 3 ? recordBytes - record.size() - 3 : 0, 'n') + "\"}";
          page += (i > from ? "," : "") + record;
        }
        page += "\n  ]";
        if (end < count) {
          // The next link repeats the limit used, so following it keeps the page size.
          page += ",\n  \"next\": \"" + api.BaseURL() + "/api/contracts/v1?after=" + std::to_string(end) +
                  "&limit=" + std::to_string(limit) + "\"";
        }
        res.set_content(page + "\n}", "application/json");
      });
}

TEST_F(Fitting, APageOfLargeRecordsAtASmallBudgetIsFittedToOneRecord) {
  // Ten records of 3420 bytes, about 34200 bytes, cannot fit 1000 tokens, so the retry asks for
  // limit=1 and gets one record.
  serveContracts(api, 10, 3420);
  const forwarder f = make("ContractsList", {1000});
  auto r = f.handle(Context(), {"T", Value::object()});
  ASSERT_TRUE(r && !r->isError) << (r ? r->text : r.error().message());
  ASSERT_EQ(api.Requests().size(), 2u);
  EXPECT_EQ(api.Requests()[1].target, "/api/contracts/v1?limit=1");
  EXPECT_EQ(Value::parse(r->text)["results"].size(), 1u);
  EXPECT_TRUE(r->note.starts_with("This page holds 1 records (limit=1)")) << r->note;
  EXPECT_LE(r->text.size() + r->note.size(), 4000u);

  // The next call starts from the fitted size, and says so.
  api.ClearRequests();
  // The same forwarder now starts at limit=1 with a single request, and its note says "at most".
  r = f.handle(Context(), {"T", Value::object()});
  ASSERT_TRUE(r && !r->isError);
  ASSERT_EQ(api.Requests().size(), 1u);
  EXPECT_EQ(api.Requests()[0].target, "/api/contracts/v1?limit=1");
  EXPECT_TRUE(r->note.starts_with("This page holds at most 1 records (limit=1)")) << r->note;
  EXPECT_LE(r->text.size() + r->note.size(), 4000u);
}

// Where the API honours the page size, a fitted page and its note fill the budget but for less
// than a tenth: whether the first page links on or was the last, with small records and large.
TEST_F(Fitting, AFittedPageUsesNineTenthsOfTheBudget) {
  const struct {
    std::size_t count;        // records in the collection
    std::size_t recordBytes;  // each, as the API writes it
    Value limit;              // the agent's, or null
    std::size_t tokens;
  } cases[] = {
      {1000, 40, 1000, 2000},      {1000, 40, 1000, 5000},   {1000, 200, 1000, 5000},   {100, 2600, nullptr, 25000},
      {300, 2600, nullptr, 25000}, {60, 900, nullptr, 5000}, {100, 300, nullptr, 1000}, {40, 3000, 40, 25000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " records of " + std::to_string(c.recordBytes) + " bytes, limit " +
                 c.limit.dump() + ", " + std::to_string(c.tokens) + " tokens");
    serveContracts(api, c.count, c.recordBytes);
    api.ClearRequests();
    const ResultBudget budget{c.tokens};
    const forwarder f = make("ContractsList", budget);
    Value args = Value::object();
    if (!c.limit.is_null()) args["limit"] = c.limit;
    auto r = f.handle(Context(), {"T", args});
    ASSERT_TRUE(r && !r->isError) << (r ? r->text.substr(0, 200) : r.error().message());
    // Two requests in every case: each first page is over its budget and is fitted.
    EXPECT_EQ(api.Requests().size(), 2u);
    EXPECT_TRUE(r->note.starts_with("This page holds")) << r->note;
    EXPECT_LE(r->text.size() + r->note.size(), budget.bytes());
    // The nine-tenths rule kept in integers: e.g. 3700 bytes against 4000 gives 37000 ≥ 36000.
    EXPECT_GE((r->text.size() + r->note.size()) * 10, budget.bytes() * 9) << r->text.size() << " + " << r->note.size();
  }
}

TEST_F(Fitting, APageThatFitsComesAsTheAPISentItButCompact) {
  // Five records fit the largest budget with room: one request, no note, and no newline in the
  // text.
  const forwarder f = make("ApplicationsList", {kMaxResultTokens});
  auto r = f.handle(Context(), {"T", Value{{"limit", 5}}});
  ASSERT_TRUE(r && !r->isError);
  EXPECT_EQ(r->note, "");
  EXPECT_EQ(api.Requests().size(), 1u);
  EXPECT_EQ(r->text.find('\n'), std::string::npos);
  EXPECT_EQ(Value::parse(r->text)["results"].size(), 5u);
}

}  // namespace
}  // namespace ovmcp::mcpcore
