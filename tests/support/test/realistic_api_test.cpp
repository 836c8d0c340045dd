/*
 * Tests the realistic routes of the fake API over real HTTP. The fixture starts a FakeApi, fills
 * it with AddRealisticRoutes and keeps a client bound to its port; each test then sends GETs and
 * checks the JSON bodies. Cursor lists are walked page by page through their "next" links, with a
 * changing limit, and the result is compared with a single fetch of the whole list. SCIM users are
 * walked by startIndex and count. Single records, errors, whole documents, pretty or compact
 * printing and seeding are each checked in their own test. The shared kRecords lets every total be
 * checked exactly.
 */
#include "support/realistic_api.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/fake_api.hpp"

namespace ovmcp::testsupport {
namespace {

using nlohmann::json;

// More than a default page; compact, as the test parses every page at -O0.
constexpr std::size_t kRecords = 120;

class RealisticApiTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared: api_ first, then ids_, which needs the
  // routes added to api_, then client_, which needs api_.Port(). Reordering the fields would use
  // api_ before it is built.
  RealisticApiTest()
      : ids_(AddRealisticRoutes(api_, {.records = kRecords, .compact = true})), client_("127.0.0.1", api_.Port()) {}

  // GET `target` (a path and query, or an absolute URL on the fake API).
  httplib::Result get(std::string target) {
    // Next links are absolute, but client_ only takes paths. For example, BaseURL() +
    // "/api/contracts/v1?after=x&limit=40" becomes "/api/contracts/v1?after=x&limit=40".
    if (target.starts_with(api_.BaseURL())) target.erase(0, api_.BaseURL().size());
    return client_.Get(target);
  }
  json getJSON(const std::string& target, int status = 200) {
    auto res = get(target);
    EXPECT_TRUE(res) << target;
    // With no response there is no body to parse, so callers get a null json and the failed
    // expectation above.
    if (!res) return nullptr;
    EXPECT_EQ(res->status, status) << target << "\n" << res->body;
    return json::parse(res->body);
  }

  FakeApi api_;
  RealisticIds ids_;
  httplib::Client client_;
};

// The id of every record on a page, in order.
std::vector<std::string> idsOf(const json& records) {
  std::vector<std::string> out;
  // dump() gives the id's JSON text, quotes included, so ids compare alike whatever their JSON
  // type.
  for (const auto& r : records) out.push_back(r["id"].dump());
  return out;
}

// The "after" value of a next link.
std::string cursorOf(const std::string& next) {
  // The cursor runs up to the next '&' or to the end of the link. For "...?after=abc&limit=7" this
  // gives "abc".
  const auto at = next.find("after=") + 6;
  return next.substr(at, next.find('&', at) - at);
}

// Each cursor list, with "{app}", "{personEmail}" and "{workflow}" standing for existing ids.
class CursorListTest : public RealisticApiTest, public ::testing::WithParamInterface<std::string> {
 protected:
  std::string list() const {
    std::string path = GetParam();
    for (const auto& [name, id] : {std::pair<std::string, std::string>{"{app}", ids_.app},
                                   {"{personEmail}", ids_.personEmail},
                                   {"{workflow}", ids_.workflow}}) {
      // Only the first occurrence of each placeholder is replaced, which is enough because each
      // path holds at most one.
      if (const auto at = path.find(name); at != std::string::npos) path.replace(at, name.size(), id);
    }
    return path;
  }
};

TEST_P(CursorListTest, FollowingNextVisitsEveryRecordOnceInOrderWhateverTheLimits) {
  const std::string list = this->list();
  const bool audit = list == "/api/audit/v1/logs";
  // The first page uses the server's default limit of 100. After that, call k asks with
  // limits[(k-1) % 7]: call 1 uses limit 1, call 2 uses limit 7, and so on.
  const std::vector<int> limits = {1, 7, 100, 33, 1000, 2, 64};
  // A limit of 1000 covers all 120 records, so this one page is the reference order for the walk.
  const json whole = getJSON(list + "?limit=1000");
  const std::vector<std::string> expected = idsOf(whole["results"]);
  ASSERT_EQ(expected.size(), kRecords);
  EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), kRecords);

  // Only the walk's own requests are counted below.
  api_.ClearRequests();
  std::vector<std::string> seen;
  std::string target = list;  // the first page with the default limit
  std::size_t call = 0;
  for (;; ++call) {
    auto res = get(target);
    ASSERT_TRUE(res && res->status == 200) << target;
    const json page = json::parse(res->body);
    const auto records = idsOf(page["results"]);
    EXPECT_LE(records.size(), call == 0 ? 100u : static_cast<std::size_t>(limits[(call - 1) % limits.size()]));
    seen.insert(seen.end(), records.begin(), records.end());
    // The audit log links on past its last event, to an empty page; other lists end.
    if (!page.contains("next")) {
      EXPECT_FALSE(audit);
      EXPECT_FALSE(res->has_header("Link"));
      break;
    }
    const std::string next = page["next"].get<std::string>();
    EXPECT_EQ(res->get_header_value("Link"), "<" + next + ">; rel=\"next\"");
    // A page that is empty yet still has a next link ends the walk, and only the audit log may do
    // this.
    if (records.empty()) {
      EXPECT_TRUE(audit);
      break;
    }
    target = list + "?after=" + cursorOf(next) + "&limit=" + std::to_string(limits[call % limits.size()]);
    // This bound stops the loop if next links ever cycle. Even with a limit of 1 throughout, 120
    // records need fewer than 240 calls.
    ASSERT_LT(call, 2 * kRecords);
  }
  EXPECT_EQ(seen, expected);
  // call is the index of the last page, so pages 0..k mean k + 1 requests.
  ASSERT_EQ(api_.Requests().size(), call + 1);
  // The first request has no query at all, which shows that the default limit was used.
  EXPECT_EQ(api_.Requests().front().target, list);
}

INSTANTIATE_TEST_SUITE_P(RealisticApi, CursorListTest,
                         ::testing::Values("/api/apps/v1", "/api/apps/v1/customfields", "/api/apps/v1/{app}/users",
                                           "/api/assets/v1", "/api/assets/v1/customfields", "/api/audit/v1/logs",
                                           "/api/contracts/v1", "/api/people/v1", "/api/people/v1/{personEmail}/apps",
                                           "/api/workflows/v1", "/api/workflows/v1/{workflow}/runs"));

TEST_F(RealisticApiTest, NextLinkCarriesTheLimitItWasAskedWith) {
  const json page = getJSON("/api/contracts/v1?limit=40");
  ASSERT_EQ(page["results"].size(), 40u);
  const std::string next = page["next"];
  EXPECT_TRUE(next.starts_with(api_.BaseURL() + "/api/contracts/v1?after=")) << next;
  EXPECT_TRUE(next.ends_with("&limit=40")) << next;
  const json second = getJSON(next);
  EXPECT_EQ(second["results"].size(), 40u);
  // The second page must start at a different record, so the cursor really moved forward.
  EXPECT_NE(second["results"][0]["id"], page["results"][0]["id"]);
}

TEST_F(RealisticApiTest, LimitOutsideOneToAThousandAndForeignCursorsAreRefused) {
  // The last two entries are cursors that the server never issued. Each entry must get a 400 with
  // a string "detail".
  for (const std::string query :
       {"limit=0", "limit=1001", "limit=-5", "limit=ten", "limit=2.5", "after=bm9wZTox", "after=%21%21"}) {
    SCOPED_TRACE(query);
    const json error = getJSON("/api/assets/v1?" + query, 400);
    EXPECT_EQ(error["status"], 400);
    EXPECT_TRUE(error["detail"].is_string());
  }
  // A cursor of another list names no position in this one.
  getJSON("/api/apps/v1?after=" + cursorOf(getJSON("/api/people/v1?limit=5")["next"]), 400);
  // The refusals leave the list unharmed: it still serves all records.
  EXPECT_EQ(getJSON("/api/assets/v1?limit=1000")["results"].size(), kRecords);
}

TEST_F(RealisticApiTest, ScimUsersPageFromAOneBasedStartIndex) {
  const json first = getJSON("/api/scim/v2/Users");
  EXPECT_EQ(first["schemas"], json::array({"urn:ietf:params:scim:api:messages:2.0:ListResponse"}));
  EXPECT_EQ(first["totalResults"], kRecords);
  EXPECT_EQ(first["itemsPerPage"], 100);
  EXPECT_EQ(first["startIndex"], 1);
  EXPECT_EQ(first["Resources"].size(), 100u);

  const auto all = idsOf(getJSON("/api/scim/v2/Users?count=1000")["Resources"]);
  ASSERT_EQ(all.size(), kRecords);
  std::vector<std::string> seen;
  // count grows as 1, 4, 13, 40, 121, and start moves on by the items received. Trace:
  // 1→2→6→19→59; the page at 59 asks for 121 and gets the remaining 62, so start reaches 121 and
  // the loop ends.
  for (std::size_t start = 1, count = 1; start <= kRecords; count = count * 3 + 1) {
    const json page =
        getJSON("/api/scim/v2/Users?startIndex=" + std::to_string(start) + "&count=" + std::to_string(count));
    EXPECT_EQ(page["startIndex"], start);
    const auto ids = idsOf(page["Resources"]);
    EXPECT_EQ(page["itemsPerPage"], ids.size());
    seen.insert(seen.end(), ids.begin(), ids.end());
    start += ids.size();
  }
  EXPECT_EQ(seen, all);

  struct Case {
    std::string query;
    std::size_t startIndex, items;
  };
  // A startIndex below 1 is treated as 1. Index 115 with count 10 gives only 115..120, that is 6
  // items. Index 121 is past the end, so it gives no items but is echoed back. A count of 5000 is
  // cut to the whole set.
  for (const Case& c : std::vector<Case>{{"startIndex=0&count=10", 1, 10},
                                         {"startIndex=-3&count=10", 1, 10},
                                         {"startIndex=115&count=10", 115, 6},
                                         {"startIndex=121", 121, 0},
                                         {"count=0", 1, 0},
                                         {"count=5000", 1, kRecords}}) {
    SCOPED_TRACE(c.query);
    const json page = getJSON("/api/scim/v2/Users?" + c.query);
    EXPECT_EQ(page["startIndex"], c.startIndex);
    EXPECT_EQ(page["Resources"].size(), c.items);
    EXPECT_EQ(page["totalResults"], kRecords);
  }
  getJSON("/api/scim/v2/Users?count=many", 400);
}

TEST_F(RealisticApiTest, SingleRecordsByIdAndErrorsForUnknownOnes) {
  struct Case {
    std::string path;
    int status;
    json id;  // the reply's "id" (null: not checked)
  };
  // A contract found by its external id, or a person found by email, must reply with the same
  // record id as a lookup by the primary id.
  const std::vector<Case> cases = {
      {"/api/apps/v1/" + ids_.app, 200, ids_.app},
      {"/api/apps/v1/missing", 404, nullptr},
      {"/api/apps/v1/missing/users", 404, nullptr},
      {"/api/assets/v1/" + ids_.asset, 200, ids_.asset},
      {"/api/assets/v1/missing", 404, nullptr},
      {"/api/contracts/v1/" + ids_.contract, 200, ids_.contract},
      {"/api/contracts/v1/" + ids_.contractExternalId, 200, ids_.contract},
      {"/api/contracts/v1/missing", 404, nullptr},
      {"/api/people/v1/" + ids_.person, 200, ids_.person},
      {"/api/people/v1/" + ids_.personEmail, 200, ids_.person},
      {"/api/people/v1/missing/apps", 404, nullptr},
      {"/api/people/v1/teams/" + ids_.team, 200, ids_.team},
      {"/api/people/v1/teams/missing", 404, nullptr},
      {"/api/scim/v2/Users/" + ids_.scimUser, 200, ids_.scimUser},
      {"/api/scim/v2/Users/missing", 404, nullptr},
      {"/api/scim/v2/ResourceTypes/User", 200, "User"},
      {"/api/scim/v2/ResourceTypes?filter=name%20eq%20%22User%22", 403, nullptr},
      {"/api/workflows/v1/missing/runs", 404, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const json body = getJSON(c.path, c.status);
    if (!c.id.is_null()) {
      EXPECT_EQ(body["id"], c.id);
    }
    if (c.status != 200) {
      EXPECT_TRUE(body["detail"].is_string()) << "an error says what is wrong";
    }
  }

  // A workflow and a run come as a one-item page, empty for an unknown id.
  EXPECT_EQ(getJSON("/api/workflows/v1/" + ids_.workflow)["results"][0]["id"], ids_.workflow);
  // The whole body is compared, so an unknown workflow must give exactly an empty results array
  // and nothing else.
  EXPECT_EQ(getJSON("/api/workflows/v1/missing"), json::parse(R"({"results":[]})"));
  const json run = getJSON("/api/workflows/v1/" + ids_.workflow + "/runs/" + ids_.workflowRun);
  EXPECT_EQ(run["results"][0]["workflowId"], ids_.workflow);
  EXPECT_EQ(getJSON("/api/workflows/v1/" + ids_.workflow + "/runs/missing")["results"].size(), 0u);
}

TEST_F(RealisticApiTest, TeamsCategoriesAndResourceTypesAreWholeDocuments) {
  const json tree = getJSON("/api/people/v1/teams/tree");
  ASSERT_TRUE(tree.is_array());
  std::size_t teams = 0;
  // The lambda is held in a std::function so it can call itself. It counts every node of the tree,
  // depth first.
  std::function<void(const json&)> count = [&](const json& nodes) {
    for (const auto& t : nodes) {
      ++teams;
      count(t["children"]);
    }
  };
  count(tree);
  // The flat list must hold as many teams as the tree has nodes.
  EXPECT_EQ(teams, getJSON("/api/people/v1/teams/list").size());
  EXPECT_FALSE(tree[0]["children"].empty());
  EXPECT_TRUE(getJSON("/api/apps/v1/categories").is_array());
  EXPECT_EQ(getJSON("/api/scim/v2/ResourceTypes")["Resources"][0]["id"], "User");
}

std::string withoutBase(std::string text, const std::string& base) {
  // The search resumes at the same offset because erasing shifts the rest of the text left.
  for (auto at = text.find(base); at != std::string::npos; at = text.find(base, at)) text.erase(at, base.size());
  return text;
}

TEST_F(RealisticApiTest, PagesArePrettyPrintedByDefaultAndCompactOnRequest) {
  FakeApi prettyApi;
  AddRealisticRoutes(prettyApi, {.records = kRecords});
  httplib::Client prettyClient("127.0.0.1", prettyApi.Port());
  for (const std::string path :
       {"/api/contracts/v1?limit=3", "/api/scim/v2/Users?count=2", "/api/people/v1/teams/tree"}) {
    SCOPED_TRACE(path);
    const std::string pretty = prettyClient.Get(path)->body;
    const std::string compact = get(path)->body;
    // A pretty body opens an object or an array indented by two spaces.
    EXPECT_TRUE(pretty.starts_with("{\n  \"") || pretty.starts_with("[\n  {\n    \"")) << pretty.substr(0, 40);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    // The same records (links aside, which name each server).
    EXPECT_EQ(json::parse(withoutBase(pretty, prettyApi.BaseURL())), json::parse(withoutBase(compact, api_.BaseURL())));
    // Compact output must actually be shorter.
    EXPECT_LT(compact.size(), pretty.size());
  }
  // Members keep the order they were written in, and amounts have two decimals.
  const std::string contracts = get("/api/contracts/v1?limit=1")->body;
  // Alphabetic order would put "externalId" first, so "id" coming first shows the written order is
  // kept.
  EXPECT_LT(contracts.find(R"("id":")"), contracts.find(R"("externalId":")"));
  // If "amount" is missing, npos + 9 wraps to 8, so the assertion below fails instead of reading
  // garbage.
  const auto amount = contracts.find(R"("amount":)") + 9;
  ASSERT_GT(amount, 9u);
  // The value's text runs to the next ',' or '}'. For "1234.50" the character three from the end
  // is '.'.
  const std::string written = contracts.substr(amount, contracts.find_first_of(",}", amount) - amount);
  EXPECT_EQ(written[written.size() - 3], '.') << written;
}

TEST(RealisticApi, TheSameSeedGivesTheSameDataAndAnotherSeedOther) {
  FakeApi a, b, c;
  AddRealisticRoutes(a, {.records = 20});
  AddRealisticRoutes(b, {.records = 20});
  // a and b use the default seed and c uses seed 7, so a must equal b and differ from c.
  AddRealisticRoutes(c, {.seed = 7, .records = 20});
  auto body = [](FakeApi& api) {
    return httplib::Client("127.0.0.1", api.Port()).Get("/api/people/v1?limit=20")->body;
  };
  EXPECT_EQ(body(a), body(b));
  EXPECT_NE(body(a), body(c));
}

}  // namespace
}  // namespace ovmcp::testsupport
