/*
 * Runs an HTTP test server that records each request, can enforce a token-bucket rate limit and a
 * bearer token, and sends requests to handlers registered by method and path. Shared state sits
 * behind mu_. A dispatch first records the request, answers POSTs to /connect/token from the
 * configured TokenEndpoint, and otherwise applies the rate limit and the bearer check, then picks
 * an exact route or the longest matching prefix route ending in "*". AddCannedRoutes installs
 * fixed replies, including replies held open until a POST opens their gate.
 */
#include "support/fake_api.hpp"

#ifndef _WIN32  // httplib.h brings the Winsock headers
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "platform/http/date.hpp"
#include "platform/json/json.hpp"
#include "platform/text/base64.hpp"
#include "platform/text/percent.hpp"

namespace ovmcp::testsupport {
namespace {

// Replies that httplib would otherwise gzip on its own: "; charset" keeps them as they are.
constexpr const char* kJSON = "application/json; charset=utf-8";

}  // namespace

// A header that is absent reads as the empty string, the same as a header that was sent empty.
std::string Recorded::Header(const std::string& name) const {
  const auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

FakeApi::FakeApi(FakeApiOptions options) : host_(options.host) {
  // Nagle's algorithm is turned off both through httplib and on each socket, so small replies are
  // not held back; SO_REUSEADDR lets a new server bind a port that an earlier one left in
  // TIME_WAIT.
  server_.set_tcp_nodelay(true);
  server_.set_socket_options([](socket_t sock) {
    const int yes = 1;
    const auto* on = reinterpret_cast<const char*>(&yes);  // Winsock takes a char pointer
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, on, sizeof yes);
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, on, sizeof yes);
  });
  // With a keep-alive time, a connection may carry up to a million requests and stays open for
  // that many seconds while idle.
  if (options.keepAliveSeconds > 0) {
    server_.set_keep_alive_max_count(1000000);
    server_.set_keep_alive_timeout(options.keepAliveSeconds);
  } else {
    // One request per connection, closed after the reply. (A keep-alive time of 0 would give
    // each new connection only 10 ms to send its first request, too little under wine.)
    server_.set_keep_alive_max_count(1);
  }
  // Request bodies up to 64 MiB are accepted.
  server_.set_payload_max_length(64 * 1024 * 1024);
  // Enough threads for many calls at once while others keep their connections open: each open
  // connection holds a thread (httplib's default is 8).
  server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
  // Every method on every path goes to dispatch, so the routing is done there and not in httplib.
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { dispatch(req, res); };
  server_.Get(".*", handler);
  server_.Post(".*", handler);
  server_.Put(".*", handler);
  server_.Patch(".*", handler);
  server_.Delete(".*", handler);
  // The server starts only after the options and handlers above are set, and the port it reports
  // is kept for building URLs.
  port_ = running_.emplace(server_, host_).port();
}

FakeApi::~FakeApi() = default;

// Registering the same method and path again replaces the handler; a path ending in "*" is matched
// as a prefix by dispatch.
void FakeApi::Handle(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard lock(mu_);
  routes_[{method, path}] = std::move(handler);
}

void FakeApi::SetToken(TokenEndpoint token) {
  std::lock_guard lock(mu_);
  token_ = std::move(token);
}

int FakeApi::TokenRequests() const {
  std::lock_guard lock(mu_);
  return tokenRequests_;
}

// Once set, every request except a POST to /connect/token must carry "Authorization: Bearer
// <token>" or get a 401; the check comes after the rate limit.
void FakeApi::RequireBearer(std::string token) {
  std::lock_guard lock(mu_);
  bearer_ = std::move(token);
}

// Resets the bucket to full: burst tokens are available at once, refilled at perSecond from this
// moment.
void FakeApi::LimitRate(RateLimit limit) {
  std::lock_guard lock(mu_);
  tokens_ = limit.burst;
  refilled_ = std::chrono::steady_clock::now();
  rateLimit_ = limit;
}

RateLimitCounts FakeApi::RateLimited() const {
  std::lock_guard lock(mu_);
  return rateCounts_;
}

// Token-bucket check for one request, done under mu_: the bucket refills by elapsed time times
// perSecond, capped at burst, then a token is taken or the request gets a 429 with Retry-After.
// For example, with burst 2 at 1 per second, a third request right after two others gets wait = (1
// - 0) / 1 = 1 s.
bool FakeApi::takeToken(const httplib::Request& req, httplib::Response& res) {
  using namespace std::chrono;
  std::lock_guard lock(mu_);
  if (!rateLimit_) return true;
  const RateLimit& limit = *rateLimit_;
  const auto now = steady_clock::now();
  auto left = now;
  // A client may send its own send time in kSentAtHeader as a steady_clock count in nanoseconds,
  // so the request is judged by when it left and not by when it arrived.
  if (req.has_header(kSentAtHeader)) {
    left = steady_clock::time_point(nanoseconds(std::stoll(req.get_header_value(kSentAtHeader))));
  }
  // A request counts as early when it was sent after the grace that follows a refusal but before
  // the announced Retry-After time; requests already on the way when the pause began are not
  // counted.
  if (left >= enforced_ && left < notBefore_) ++rateCounts_.early;
  tokens_ = std::min<double>(limit.burst, tokens_ + duration<double>(now - refilled_).count() * limit.perSecond);
  refilled_ = now;
  // Policy header: the burst, then w, the seconds needed to refill a full bucket, rounded up;
  // burst 10 at 3 per second gives "10;w=4".
  if (limit.declarePolicy) {
    res.set_header("RateLimit-Policy",
                   std::to_string(limit.burst) +
                       ";w=" + std::to_string(static_cast<long long>(std::ceil(limit.burst / limit.perSecond))));
  }
  if (tokens_ >= 1) {
    tokens_ -= 1;
    ++rateCounts_.accepted;
    return true;
  }
  ++rateCounts_.refused;
  // Seconds until one whole token exists; with 0.25 tokens at 0.5 per second that is 1.5 s.
  const double wait = (1 - tokens_) / limit.perSecond;
  // Only a refusal after the previous pause has ended starts a new grace window; refusals inside a
  // pause keep the old one.
  if (now >= notBefore_) enforced_ = now + kInFlightGrace;  // a new pause begins
  if (limit.retryAfterDate) {
    // A date names a whole second: the first one at which a token is there.
    const auto at = ceil<seconds>(system_clock::now() + duration<double>(wait));
    res.set_header("Retry-After", http::FormatHTTPDate(at));
    // The pause lasts until that date, moved onto the steady clock by its distance from the system
    // clock's current time.
    notBefore_ = std::max(notBefore_, now + (at - system_clock::now()));
  } else {
    // The delta is rounded up to whole seconds, so 1.5 s becomes "Retry-After: 2", and the pause
    // runs that long.
    const auto delta = static_cast<long long>(std::ceil(wait));
    res.set_header("Retry-After", std::to_string(delta));
    notBefore_ = std::max(notBefore_, now + seconds(delta));
  }
  res.status = 429;
  res.set_content(R"({"error":"too_many_requests","message":"Rate limit exceeded"})", kJSON);
  return false;
}

std::vector<Recorded> FakeApi::Requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

std::vector<Recorded> FakeApi::TokenRequestsReceived() const {
  std::lock_guard lock(mu_);
  return tokenRecords_;
}

// Only ordinary requests are cleared; token requests and their count are kept.
void FakeApi::ClearRequests() {
  std::lock_guard lock(mu_);
  requests_.clear();
}

// Number of client endpoints, by address and port, that dispatch has recorded.
int FakeApi::Connections() const {
  std::lock_guard lock(mu_);
  return static_cast<int>(connections_.size());
}

// The request is recorded under mu_ before anything else, so even requests that are refused later
// appear in Requests or TokenRequestsReceived. A request to /connect/token with a method other
// than POST is recorded as a token request but is then routed like any other path.
void FakeApi::dispatch(const httplib::Request& req, httplib::Response& res) {
  Handler handler;
  std::optional<std::string> bearer;
  {
    std::lock_guard lock(mu_);
    connections_.insert({req.remote_addr, req.remote_port});
    if (req.path == "/connect/token") {
      ++tokenRequests_;
      tokenRecords_.push_back({req.method, req.target, req.path, req.body, req.headers, req.remote_port});
    } else {
      requests_.push_back({req.method, req.target, req.path, req.body, req.headers, req.remote_port});
      // The bearer is copied under the lock so that the check below runs without holding it.
      bearer = bearer_;
    }
  }
  if (req.path == "/connect/token" && req.method == "POST") {
    token(req, res);
    return;
  }
  if (!takeToken(req, res)) return;
  if (bearer && req.get_header_value("Authorization") != "Bearer " + *bearer) {
    res.status = 401;
    res.set_content(R"({"error":"unauthorized"})", kJSON);
    return;
  }
  {
    std::lock_guard lock(mu_);
    if (const auto it = routes_.find({req.method, req.path}); it != routes_.end()) {
      handler = it->second;
    } else {
      std::size_t best = 0;
      for (const auto& [key, h] : routes_) {
        const auto& [method, path] = key;
        if (method != req.method || path.empty() || path.back() != '*') continue;
        const std::string prefix = path.substr(0, path.size() - 1);
        if (req.path.rfind(prefix, 0) == 0 && prefix.size() + 1 > best) {
          best = prefix.size() + 1;
          handler = h;
        }
      }
    }
  }
  if (!handler) {
    res.status = 404;
    res.set_content(R"({"error":"not found"})", kJSON);
    return;
  }
  // The handler runs outside mu_, so it may call FakeApi methods that take the lock, as the gate
  // opener does.
  handler(req, res);
}

// Answers the client-credentials token request. A configured status sends the canned body as it
// is. Otherwise the request needs Basic auth made from the form-encoded id and secret joined by a
// colon, the form content type and the exact body grant_type=client_credentials; anything else
// gets 401 invalid_client.
void FakeApi::token(const httplib::Request& req, httplib::Response& res) {
  TokenEndpoint t;
  {
    std::lock_guard lock(mu_);
    // The settings are copied under the lock so that the reply is built without holding it.
    t = token_;
  }
  if (t.status) {
    res.status = *t.status;
    res.set_content(t.body, t.contentType);
    return;
  }
  const std::string expected =
      "Basic " + base64::Encode(percent::FormField(t.clientId) + ":" + percent::FormField(t.clientSecret));
  const bool formBody = req.get_header_value("Content-Type") == "application/x-www-form-urlencoded" &&
                        req.body == "grant_type=client_credentials";
  if (req.get_header_value("Authorization") != expected || !formBody) {
    res.status = 401;
    res.set_content(R"({"error":"invalid_client","error_description":"client authentication failed"})", kJSON);
    return;
  }
  // expires_in and scope are added only when they are set.
  json::Value reply = {{"access_token", t.accessToken}, {"token_type", t.tokenType}};
  if (t.expiresIn) reply["expires_in"] = *t.expiresIn;
  if (!t.scope.empty()) reply["scope"] = t.scope;
  res.set_content(json::EncodeCompact(reply), kJSON);
}

// Installs fixed routes: a one-page app list, gate openers, app lookups that include held replies
// and one missing app, an audit log of bigBytes bytes, and an echo for any other /api/ path.
void FakeApi::AddCannedRoutes(std::size_t bigBytes) {
  const std::string base = BaseURL();
  Handle("GET", "/api/apps/v1", [base](const httplib::Request& req, httplib::Response& res) {
    json::Value page = {
        {"results", json::Value::array({{{"id", "app-1"}, {"name", "Slack"}}, {{"id", "app-2"}, {"name", "Figma"}}})},
        {"next", base + "/api/apps/v1?after=cursor-2&limit=2"}};
    if (req.has_param("after")) page["after"] = req.get_param_value("after");
    res.set_header("Link", "<" + base + "/api/apps/v1?after=cursor-2&limit=2>; rel=\"next\"");
    res.set_content(json::EncodeCompact(page), kJSON);
  });
  // A POST to /api/gates/v1/<name> opens that gate and wakes every held reply.
  Handle("POST", "/api/gates/v1/*", [this](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(mu_);
      openGates_.insert(req.path.substr(std::string("/api/gates/v1/").size()));
    }
    gateOpened_.notify_all();
    res.set_content("{}", kJSON);
  });
  Handle("GET", "/api/apps/v1/*", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.path.substr(std::string("/api/apps/v1/").size());
    // An id gate-<name> is held until gate <name> opens: the chunked reply writes a space about
    // every 20 ms, which keeps the connection busy and shows when the client has gone, and the
    // leading spaces leave the body valid JSON.
    if (id.starts_with("gate-")) {
      const std::string gate = id.substr(5), path = req.path;
      const std::string body = json::EncodeCompact({{"id", id}, {"name", "App " + id}});
      res.set_chunked_content_provider(kJSON, [this, gate, path, body](std::size_t, httplib::DataSink& sink) {
        std::unique_lock lock(mu_);
        // heldReply_ is called while mu_ is held, so the callback must not call FakeApi methods
        // that take the lock.
        if (heldReply_) heldReply_("held", path);
        while (!openGates_.contains(gate)) {
          // The lock is released while writing, so a slow client does not block other requests or
          // the gate opener.
          lock.unlock();
          const bool written = sink.write(" ", 1);
          lock.lock();
          // A failed write means the client has gone; returning false ends the reply.
          if (!written) {
            if (heldReply_) heldReply_("gone", path);
            return false;
          }
          // Waits up to 20 ms for a gate to open, then checks again and sends another space.
          gateOpened_.wait_for(lock, std::chrono::milliseconds(20));
        }
        lock.unlock();
        sink.write(body.data(), body.size());
        sink.done();
        return true;
      });
      return;
    }
    if (id == "missing") {
      res.status = 404;
      res.set_content(R"({"error":"application not found"})", kJSON);
      return;
    }
    res.set_content(json::EncodeCompact({{"id", id}, {"name", "App " + id}}), kJSON);
  });
  // The large body is built once and shared by every call through the shared_ptr.
  auto big = std::make_shared<const std::string>(JSONOfSize(bigBytes));
  Handle("GET", "/api/audit/v1/logs",
         [big](const httplib::Request&, httplib::Response& res) { res.set_content(*big, kJSON); });
  // Echoes what the server received, so tests can check the method, target, path, Accept,
  // Content-Type, body and whether an Authorization header was sent.
  auto echo = [](const httplib::Request& req, httplib::Response& res) {
    json::Value v = {{"method", req.method},
                     {"target", req.target},
                     {"path", req.path},
                     {"accept", req.get_header_value("Accept")},
                     {"contentType", req.get_header_value("Content-Type")},
                     {"authorized", req.has_header("Authorization")},
                     {"body", req.body}};
    res.set_content(json::EncodeCompact(v), kJSON);
  };
  // Because longer prefixes win, this route answers only /api/ paths that have no more specific
  // route.
  for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) Handle(method, "/api/*", echo);
}

// The callback gets "held" when a gated reply starts waiting and "gone" when its client
// disconnects.
void FakeApi::OnHeldReply(std::function<void(const std::string& event, const std::string& path)> callback) {
  std::lock_guard lock(mu_);
  heldReply_ = std::move(callback);
}

// Gzip-compresses data in a single deflate call: window bits 15 + 16 ask zlib for a gzip wrapper,
// and a buffer of deflateBound bytes is large enough for Z_FINISH to finish in that one call.
std::string Gzip(std::string_view data) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  // The buffer is trimmed to the bytes actually produced.
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Builds a valid JSON object of exactly n bytes; n must be at least 14, the size of head and tail
// together, or the unsigned subtraction below wraps around.
std::string JSONOfSize(std::size_t n) {
  // {"results":"xxxx...x"} with as many x as make n bytes.
  const std::string head = R"({"results":")";
  const std::string tail = R"("})";
  std::string out = head;
  // For example, n = 20 gives 20 - 12 - 2 = 6 x characters.
  out.append(n - head.size() - tail.size(), 'x');
  out += tail;
  return out;
}

}  // namespace ovmcp::testsupport
