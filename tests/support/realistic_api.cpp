/*
 * Serves generated records on a FakeApi: AddRealisticRoutes builds one RealisticData shared by
 * every handler and registers the GET routes of each area. A handler asks RealisticData for a
 * collection by name; the collection is generated on first use under a mutex, each record
 * serialized once and indexed by its lookup keys, and the cached shared_ptr is reused by later
 * requests. Lists are paged by cursorPage (an opaque "name:position" cursor) or scimPage
 * (startIndex and count), which splice the prewritten record strings into a page rather than
 * serializing records again. Single-record routes only use the index to find a position, then call
 * RealisticRecords again for that position.
 */
#include "support/realistic_api.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/base64.hpp"
#include "support/api_json.hpp"
#include "support/realistic_records.hpp"

namespace ovmcp::testsupport {
namespace {

// "; charset" keeps httplib from compressing the replies on its own.
constexpr const char* kJSON = "application/json; charset=utf-8";
constexpr const char* kSCIM = "application/scim+json; charset=utf-8";
// Page size when "limit" or "count" is absent; kMaxLimit is the ceiling that cursorPage rejects
// above and scimPage clamps down to.
constexpr long long kDefaultLimit = 100;
constexpr long long kMaxLimit = 1000;

// A collection's records, each written once as a page holds it (two levels deep), and the
// index of each record by its id and other keys it can be fetched by.
struct Collection {
  // Each record's JSON text, written at depth 2 so it can be dropped straight into a page's
  // results array.
  std::vector<std::string> items;
  // Lookup key to position in items; emplace keeps the first record for a duplicate key, and lists
  // built with no keys leave this empty.
  std::unordered_map<std::string, std::size_t> index;

  std::optional<std::size_t> find(const std::string& key) const {
    const auto it = index.find(key);
    return it == index.end() ? std::nullopt : std::optional(it->second);
  }
};

// Caller must keep from <= to <= items.size() or subspan's precondition is broken; cursorPage and
// scimPage both clamp their bounds to the size first.
std::span<const std::string> slice(const Collection& c, std::size_t from, std::size_t to) {
  return std::span(c.items).subspan(from, to - from);
}

// Up to nine decimal digits and nothing else.
std::optional<std::size_t> wholeNumber(std::string_view text) {
  // The nine-digit cap keeps the value below 10^9, so it cannot overflow size_t or the later
  // negation to long long. "042" gives 42; "", "+5" and "1a" give nothing.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

// A whole-number query parameter, perhaps negative: absent (or empty) gives `fallback`,
// anything else that is not one gives nothing.
std::optional<long long> integerParam(const httplib::Request& req, const char* name, long long fallback) {
  // "-7" gives -7 and the range check is left to the caller; a lone "-" or "--7" leaves text that
  // wholeNumber rejects, so it gives nothing.
  const std::string text = req.has_param(name) ? req.get_param_value(name) : "";
  if (text.empty()) return fallback;
  const bool negative = text[0] == '-';
  const auto n = wholeNumber(std::string_view(text).substr(negative ? 1 : 0));
  if (!n) return std::nullopt;
  return negative ? -static_cast<long long>(*n) : static_cast<long long>(*n);
}

// Splits path from `from` on '/', keeping empty pieces, so the result always has at least one
// element. "/api/apps/v1/abc/users" from 13 gives {"abc", "users"}; "abc/" gives {"abc", ""}.
std::vector<std::string> segments(const std::string& path, std::size_t from) {
  std::vector<std::string> out;
  std::size_t start = from;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    out.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) return out;
    start = slash + 1;
  }
}

// The cursor is the collection's name and the position after the last record returned, in
// URL-safe Base64 without padding.
std::string encodeCursor(const std::string& collection, std::size_t position) {
  // The collection name "apps" at position 100 becomes the text "apps:100", Base64-encoded with
  // its padding stripped and '+' and '/' swapped for '-' and '_'.
  std::string out = base64::Encode(collection + ":" + std::to_string(position));
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return out;
}

// Undoes encodeCursor: restores '+' and '/', pads to a multiple of four, and requires this
// collection's prefix, so a cursor from another list or with anything but digits after the colon
// gives nothing.
std::optional<std::size_t> decodeCursor(const std::string& collection, std::string cursor) {
  for (char& c : cursor) c = c == '-' ? '+' : c == '_' ? '/' : c;
  while (cursor.size() % 4 != 0) cursor += '=';
  const auto text = base64::Decode(cursor);
  const std::string prefix = collection + ":";
  if (!text || !text->starts_with(prefix)) return std::nullopt;
  return wholeNumber(std::string_view(*text).substr(prefix.size()));
}

class RealisticData {
 public:
  // Member order matters: records is built from the `base` parameter before the member base moves
  // it. Sizes come from options.records when set, otherwise RealisticSizes' defaults; writer
  // pretty-prints unless compact.
  RealisticData(const RealisticOptions& options, std::string base)
      : records(options.seed, options.records ? RealisticSizes::All(*options.records) : RealisticSizes{}, base),
        writer(!options.compact),
        base(std::move(base)) {}

  // The collection called `name`: records make(0) to make(size - 1), written on first use and
  // indexed by the members named in `keys`.
  std::shared_ptr<const Collection> collection(const std::string& name, std::size_t size,
                                               const std::function<ApiJson(std::size_t)>& make,
                                               const std::vector<std::string>& keys = {"id"}) {
    // Handlers may run on several server threads; holding the lock through generation means each
    // collection is built once. The returned shared_ptr keeps it alive after the lock is released.
    std::lock_guard lock(mu_);
    auto& slot = cache_[name];
    if (!slot) {
      auto made = std::make_shared<Collection>();
      made->items.reserve(size);
      for (std::size_t i = 0; i < size; ++i) {
        const ApiJson record = make(i);
        // Each key member must be a string in every record, or get<std::string>() fails.
        for (const auto& key : keys) made->index.emplace(record[key].get<std::string>(), i);
        made->items.push_back(writer.Value(record, 2));
      }
      slot = std::move(made);
    }
    return slot;
  }

  void send(httplib::Response& res, const ApiJson& value, const char* type = kJSON) const {
    res.set_content(writer.Value(value), type);
  }

  // Echoes the status in a problem-details body whose type URL ends in the status number.
  void problem(httplib::Response& res, int status, const std::string& title, const std::string& detail) const {
    res.status = status;
    send(res, {{"type", "https://varnetis.example/problems/" + std::to_string(status)},
               {"title", title},
               {"status", status},
               {"detail", detail}});
  }
  void notFound(httplib::Response& res, const std::string& what, const std::string& id) const {
    problem(res, 404, "Not Found", "No " + what + " has the ID \"" + id + "\".");
  }
  // The status goes in as a string, and scimType is added only when one is given.
  void scimError(httplib::Response& res, int status, const std::string& detail,
                 const std::string& scimType = "") const {
    res.status = status;
    ApiJson error = {{"schemas", ApiJson::array({"urn:ietf:params:scim:api:messages:2.0:Error"})},
                     {"status", std::to_string(status)}};
    if (!scimType.empty()) error["scimType"] = scimType;
    error["detail"] = detail;
    send(res, error, kSCIM);
  }

  // One page of a cursor list. The audit log's pages always link on, even past the end.
  void cursorPage(const httplib::Request& req, httplib::Response& res, const std::string& name, const Collection& c,
                  bool endless = false) const {
    // Absent or empty limit gives 100; "0", "1001", "-3" or "ten" all give the 400 below.
    const auto limit = integerParam(req, "limit", kDefaultLimit);
    if (!limit || *limit < 1 || *limit > kMaxLimit) {
      problem(res, 400, "Bad Request", "'limit' must be a whole number from 1 to 1000.");
      return;
    }
    std::size_t offset = 0;
    if (req.has_param("after") && !req.get_param_value("after").empty()) {
      const auto position = decodeCursor(name, req.get_param_value("after"));
      // A position equal to the size is allowed: it is the cursor the audit log keeps returning
      // past its end, and it yields an empty page.
      if (!position || *position > c.items.size()) {
        problem(res, 400, "Bad Request", "The 'after' cursor is not valid for this list.");
        return;
      }
      offset = *position;
    }
    // With 250 records and limit 100, after=cursor(200) gives records 200 to 249 and end 250.
    const std::size_t end = std::min(c.items.size(), offset + static_cast<std::size_t>(*limit));
    std::vector<std::pair<std::string, std::string>> members = {{"results", writer.Array(slice(c, offset, end), 1)}};
    // No next link once end reaches the size, unless endless; then, past the last event, offset ==
    // end == size and the link repeats the cursor just used.
    if (end < c.items.size() || endless) {
      // The query is dropped, so the next link carries only after and limit and any filter
      // parameters are not passed on.
      const std::string path = req.target.substr(0, req.target.find('?'));
      const std::string next = base + path + "?after=" + encodeCursor(name, end) + "&limit=" + std::to_string(*limit);
      members.emplace_back("next", writer.Value(next, 1));
      res.set_header("Link", "<" + next + ">; rel=\"next\"");
    }
    // Members are already-written JSON text, assembled as the page object at depth 0.
    res.set_content(writer.Object(members, 0), kJSON);
  }

  // A page of SCIM users from the 1-based startIndex.
  void scimPage(const httplib::Request& req, httplib::Response& res, const Collection& c) const {
    const auto start = integerParam(req, "startIndex", 1);
    const auto count = integerParam(req, "count", kDefaultLimit);
    if (!start || !count) {
      scimError(res, 400, "'startIndex' and 'count' must be whole numbers.", "invalidValue");
      return;
    }
    // RFC 7644 section 3.4.2.4: below 1 counts as 1, a negative count as 0.
    const std::size_t first = static_cast<std::size_t>(std::max(*start, 1LL)) - 1;
    // count 5000 is cut to 1000 and count -2 becomes 0.
    const std::size_t n = static_cast<std::size_t>(std::clamp(*count, 0LL, kMaxLimit));
    // A start past the end gives empty Resources while totalResults still reports the full size;
    // with 300 users, startIndex 251 and count 100 give itemsPerPage 50.
    const std::size_t from = std::min(first, c.items.size());
    const std::size_t end = std::min(c.items.size(), from + n);
    res.set_content(
        writer.Object(
            {{"schemas", writer.Value(ApiJson::array({"urn:ietf:params:scim:api:messages:2.0:ListResponse"}), 1)},
             {"totalResults", std::to_string(c.items.size())},
             {"itemsPerPage", std::to_string(end - from)},
             {"startIndex", std::to_string(first + 1)},
             {"Resources", writer.Array(slice(c, from, end), 1)}},
            0),
        kSCIM);
  }

  // A single record as a one-item page ({"results": []} when there is none).
  void onePage(httplib::Response& res, const std::optional<ApiJson>& record) const {
    // An absent record yields {"results": []} rather than a 404.
    std::vector<std::string> items;
    if (record) items.push_back(writer.Value(*record, 2));
    res.set_content(writer.Object({{"results", writer.Array(items, 1)}}, 0), kJSON);
  }

  std::shared_ptr<const Collection> apps() {
    return collection("apps", records.Sizes().apps, [this](std::size_t i) { return records.App(i); });
  }
  std::shared_ptr<const Collection> assets() {
    return collection("assets", records.Sizes().assets, [this](std::size_t i) { return records.Asset(i); });
  }
  std::shared_ptr<const Collection> contracts() {
    // Contracts can also be fetched by externalId and people by email, since both keys go in the
    // index.
    return collection("contracts", records.Sizes().contracts, [this](std::size_t i) { return records.Contract(i); },
                      {"id", "externalId"});
  }
  std::shared_ptr<const Collection> people() {
    return collection("people", records.Sizes().people, [this](std::size_t i) { return records.Person(i); },
                      {"id", "email"});
  }
  std::shared_ptr<const Collection> scimUsers() {
    return collection("scimUsers", records.Sizes().scimUsers, [this](std::size_t i) { return records.ScimUser(i); });
  }
  std::shared_ptr<const Collection> workflows() {
    return collection("workflows", records.Sizes().workflows, [this](std::size_t i) { return records.Workflow(i); });
  }
  // Each workflow has its own runs collection, cached under "runs-" and the workflow's position.
  std::shared_ptr<const Collection> runs(std::size_t workflow) {
    return collection("runs-" + std::to_string(workflow), records.Sizes().runs,
                      [this, workflow](std::size_t i) { return records.WorkflowRun(workflow, i); });
  }

  RealisticRecords records;
  ApiJsonWriter writer;
  std::string base;

 private:
  std::mutex mu_;
  // Keyed by collection name; per-parent lists such as "appUsers-3" each get their own entry.
  std::map<std::string, std::shared_ptr<const Collection>> cache_;
};

using Data = std::shared_ptr<RealisticData>;

// A cursor list of records that are not fetched one by one.
FakeApi::Handler listOf(Data d, std::string name, std::size_t size, std::function<ApiJson(std::size_t)> make,
                        bool endless = false) {
  // Built with no keys, so these collections have an empty index and serve only as pages.
  return [d, name, size, make, endless](const httplib::Request& req, httplib::Response& res) {
    d->cursorPage(req, res, name, *d->collection(name, size, make, {}), endless);
  };
}

void addApplications(FakeApi& api, const Data& d) {
  api.Handle("GET", "/api/apps/v1",
             [d](const httplib::Request& req, httplib::Response& res) { d->cursorPage(req, res, "apps", *d->apps()); });
  api.Handle("GET", "/api/apps/v1/categories",
             [d](const httplib::Request&, httplib::Response& res) { d->send(res, d->records.Categories()); });
  api.Handle("GET", "/api/apps/v1/customfields",
             listOf(d, "appCustomFields", d->records.Sizes().appCustomFields,
                    [d](std::size_t i) { return d->records.AppCustomField(i); }));
  api.Handle("GET", "/api/apps/v1/*", [d](const httplib::Request& req, httplib::Response& res) {
    // An existing app id alone gives the record, "<id>/users" its accounts; any other shape is 404
    // naming parts[0] as the application, even when that id exists.
    const auto parts = segments(req.path, std::string("/api/apps/v1/").size());
    const auto app = d->apps()->find(parts[0]);
    if (!app || parts.size() > 2 || (parts.size() == 2 && parts[1] != "users")) {
      d->notFound(res, "application", parts[0]);
    } else if (parts.size() == 1) {
      d->send(res, d->records.App(*app));
    } else {
      const std::size_t index = *app;
      // The accounts of each app are a separate collection, cached and cursor-named by the app's
      // position, so a cursor from one app's accounts is refused by another's.
      d->cursorPage(req, res, "appUsers-" + std::to_string(index),
                    *d->collection("appUsers-" + std::to_string(index), d->records.Sizes().appUsers,
                                   [d, index](std::size_t i) { return d->records.AppUser(index, i); }));
    }
  });
}

void addAssets(FakeApi& api, const Data& d) {
  api.Handle("GET", "/api/assets/v1", [d](const httplib::Request& req, httplib::Response& res) {
    d->cursorPage(req, res, "assets", *d->assets());
  });
  api.Handle("GET", "/api/assets/v1/customfields",
             listOf(d, "assetCustomFields", d->records.Sizes().assetCustomFields,
                    [d](std::size_t i) { return d->records.AssetCustomField(i); }));
  api.Handle("GET", "/api/assets/v1/*", [d](const httplib::Request& req, httplib::Response& res) {
    // The id is everything after the prefix, slashes included, so "/a/b" is looked up as "a/b".
    const std::string id = req.path.substr(std::string("/api/assets/v1/").size());
    if (const auto asset = d->assets()->find(id)) {
      d->send(res, d->records.Asset(*asset));
    } else {
      d->notFound(res, "device", id);
    }
  });
}

void addContractsAndAudit(FakeApi& api, const Data& d) {
  api.Handle("GET", "/api/contracts/v1", [d](const httplib::Request& req, httplib::Response& res) {
    d->cursorPage(req, res, "contracts", *d->contracts());
  });
  api.Handle("GET", "/api/contracts/v1/*", [d](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.path.substr(std::string("/api/contracts/v1/").size());
    // Matches either the id or the externalId, both indexed by contracts().
    if (const auto contract = d->contracts()->find(id)) {
      d->send(res, d->records.Contract(*contract));
    } else {
      d->notFound(res, "contract", id);
    }
  });
  // The only list passed endless = true, so its next link never stops.
  api.Handle(
      "GET", "/api/audit/v1/logs",
      listOf(
          d, "audit", d->records.Sizes().auditEvents, [d](std::size_t i) { return d->records.AuditEvent(i); }, true));
}

void addPeople(FakeApi& api, const Data& d) {
  api.Handle("GET", "/api/people/v1", [d](const httplib::Request& req, httplib::Response& res) {
    d->cursorPage(req, res, "people", *d->people());
  });
  api.Handle("GET", "/api/people/v1/*", [d](const httplib::Request& req, httplib::Response& res) {
    const auto parts = segments(req.path, std::string("/api/people/v1/").size());
    // Matches either the person's id or email.
    const auto person = d->people()->find(parts[0]);
    if (!person || parts.size() > 2 || (parts.size() == 2 && parts[1] != "apps")) {
      d->notFound(res, "person", parts[0]);
    } else if (parts.size() == 1) {
      d->send(res, d->records.Person(*person));
    } else {
      const std::size_t index = *person;
      // Per-person application list, cached and cursor-named by the person's position.
      const std::string name = "personApps-" + std::to_string(index);
      d->cursorPage(req, res, name, *d->collection(name, d->records.Sizes().personApps, [d, index](std::size_t i) {
        return d->records.PersonApp(index, i);
      }));
    }
  });
  api.Handle("GET", "/api/people/v1/teams/list", [d](const httplib::Request&, httplib::Response& res) {
    ApiJson teams = ApiJson::array();
    for (std::size_t i = 0; i < d->records.TeamCount(); ++i) teams.push_back(d->records.Team(i));
    d->send(res, teams);
  });
  api.Handle("GET", "/api/people/v1/teams/tree",
             [d](const httplib::Request&, httplib::Response& res) { d->send(res, d->records.TeamTree()); });
  api.Handle("GET", "/api/people/v1/teams/*", [d](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.path.substr(std::string("/api/people/v1/teams/").size());
    // Teams are not cached; the id is found by comparing against each generated team id in turn.
    for (std::size_t i = 0; i < d->records.TeamCount(); ++i) {
      if (d->records.Id("team", i) == id) {
        d->send(res, d->records.Team(i));
        return;
      }
    }
    d->notFound(res, "team", id);
  });
}

void addScim(FakeApi& api, const Data& d) {
  // Built once and copied into both handlers; its location points at the server's base URL.
  const ApiJson userType = {
      {"schemas", ApiJson::array({"urn:ietf:params:scim:schemas:core:2.0:ResourceType"})},
      {"id", "User"},
      {"name", "User"},
      {"endpoint", "/Users"},
      {"description", "User Account"},
      {"schema", "urn:ietf:params:scim:schemas:core:2.0:User"},
      {"schemaExtensions", ApiJson::array({{{"schema", "urn:ietf:params:scim:schemas:extension:enterprise:2.0:User"},
                                            {"required", false}}})},
      {"meta", {{"location", d->base + "/api/scim/v2/ResourceTypes/User"}, {"resourceType", "ResourceType"}}},
  };
  api.Handle("GET", "/api/scim/v2/ResourceTypes", [d, userType](const httplib::Request& req, httplib::Response& res) {
    // Any "filter" parameter, even an empty one, is refused.
    if (req.has_param("filter")) {
      // RFC 7644 section 4: discovery endpoints refuse filters.
      d->scimError(res, 403, "Filtering is not supported on /ResourceTypes.");
      return;
    }
    d->send(res,
            {{"schemas", ApiJson::array({"urn:ietf:params:scim:api:messages:2.0:ListResponse"})},
             {"totalResults", 1},
             {"itemsPerPage", 1},
             {"startIndex", 1},
             {"Resources", ApiJson::array({userType})}},
            kSCIM);
  });
  api.Handle("GET", "/api/scim/v2/ResourceTypes/User",
             [d, userType](const httplib::Request&, httplib::Response& res) { d->send(res, userType, kSCIM); });
  api.Handle("GET", "/api/scim/v2/Users",
             [d](const httplib::Request& req, httplib::Response& res) { d->scimPage(req, res, *d->scimUsers()); });
  api.Handle("GET", "/api/scim/v2/Users/*", [d](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.path.substr(std::string("/api/scim/v2/Users/").size());
    // An unknown id gets a SCIM error body rather than a problem-details one.
    if (const auto user = d->scimUsers()->find(id)) {
      d->send(res, d->records.ScimUser(*user), kSCIM);
    } else {
      d->scimError(res, 404, "Resource " + id + " not found");
    }
  });
}

void addWorkflows(FakeApi& api, const Data& d) {
  api.Handle("GET", "/api/workflows/v1", [d](const httplib::Request& req, httplib::Response& res) {
    d->cursorPage(req, res, "workflows", *d->workflows());
  });
  api.Handle("GET", "/api/workflows/v1/*", [d](const httplib::Request& req, httplib::Response& res) {
    const auto parts = segments(req.path, std::string("/api/workflows/v1/").size());
    const auto workflow = d->workflows()->find(parts[0]);
    // Unlike other single records, an unknown workflow id gives an empty one-item page, not a 404.
    if (parts.size() == 1) {
      d->onePage(res, workflow ? std::optional(d->records.Workflow(*workflow)) : std::nullopt);
    } else if (parts[1] != "runs" || parts.size() > 3) {
      d->problem(res, 404, "Not Found", "No route matches " + req.path + ".");
    } else if (parts.size() == 3) {
      // The run id is looked up only among this workflow's runs, so a run of another workflow, or
      // any run of an unknown workflow, gives an empty page.
      const auto run = workflow ? d->runs(*workflow)->find(parts[2]) : std::nullopt;
      d->onePage(res, run ? std::optional(d->records.WorkflowRun(*workflow, *run)) : std::nullopt);
    } else if (!workflow) {
      d->notFound(res, "workflow", parts[0]);
    } else {
      d->cursorPage(req, res, "runs-" + std::to_string(*workflow), *d->runs(*workflow));
    }
  });
}

}  // namespace

RealisticIds AddRealisticRoutes(FakeApi& api, RealisticOptions options) {
  // Handlers capture the shared_ptr, so the data outlives this call for as long as the routes do.
  auto d = std::make_shared<RealisticData>(options, api.BaseURL());
  addApplications(api, d);
  addAssets(api, d);
  addContractsAndAudit(api, d);
  addPeople(api, d);
  addScim(api, d);
  addWorkflows(api, d);
  const RealisticRecords& r = d->records;
  // Returns the ids and keys of the record at position 0 of each kind, which always exist in the
  // served data.
  return {
      .app = r.Id("app", 0),
      .asset = r.Id("asset", 0),
      .contract = r.Id("contract", 0),
      .contractExternalId = r.Contract(0)["externalId"].get<std::string>(),
      .person = r.Id("person", 0),
      .personEmail = r.PersonEmail(0),
      .team = r.Id("team", 0),
      .scimUser = r.Id("scimUser", 0),
      .workflow = r.Id("workflow", 0),
      .workflowRun = r.Id("workflowRun", 0),
  };
}

}  // namespace ovmcp::testsupport
