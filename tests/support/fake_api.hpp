#pragma once
// A fake Varnetis API on 127.0.0.1 (random port) for tests and the benchmark: configurable
// handlers, a record of every request, and the OAuth2 token endpoint POST /connect/token.
#include <httplib.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sys/os_error.hpp"
#include "support/local_server.hpp"

namespace ovmcp::testsupport {

struct Recorded {
  std::string method;
  std::string target;  // path and query exactly as sent
  std::string path;    // decoded path
  std::string body;
  httplib::Headers headers;  // names compare without case
  int remotePort = 0;

  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const { return headers.count(name) > 0; }
};

// The token endpoint's behaviour. By default it checks HTTP Basic authentication (client ID
// and secret each form-encoded), Content-Type and grant_type=client_credentials, and answers
// with a JSON token reply; a wrong client gets 401 {"error":"invalid_client"}.
struct TokenEndpoint {
  std::string clientId = "test-client";
  std::string clientSecret = "test-secret";
  std::string accessToken = "test-access-token";
  std::string tokenType = "Bearer";
  std::optional<long long> expiresIn = 3600;  // left out when empty
  std::string scope;                          // left out when empty
  // When set, every token request gets exactly this reply instead.
  std::optional<int> status;
  std::string contentType = "application/json";
  std::string body;
};

// What the system says of a refused connection: "connection refused" on Linux, the Winsock
// text on Windows.
inline std::string connectionRefusedText() {
#ifdef _WIN32
  return sys::SocketErrorText(WSAECONNREFUSED);
#else
  return sys::SocketErrorText(ECONNREFUSED);
#endif
}

struct FakeApiOptions {
  std::string host = "127.0.0.1";  // any loopback address
  // How long an idle client connection is kept open. The server's destructor waits that long
  // for connections a client keeps in its pool, so by default (0) each connection serves one
  // request and closes; tests that count connections or measure reuse set it.
  int keepAliveSeconds = 0;
};

// A token bucket in front of every API request (token requests pass): `perSecond` tokens a
// second up to `burst`; a request that finds it empty gets 429 with Retry-After, the seconds
// until a token is there (rounded up), or that instant as an HTTP-date.
struct RateLimit {
  double perSecond = 10;
  int burst = 10;
  bool retryAfterDate = false;
  bool declarePolicy = false;  // send "RateLimit-Policy: <burst>;w=<burst/perSecond>" on every answer
};

// What the bucket saw: requests it let through and refused, and requests that came before the
// moment an earlier Retry-After named. A request that arrives within kInFlightGrace of the
// answer that began a pause was on its way before its client could know, and is not early; a
// sanitizer build on a busy machine can take a few hundred milliseconds to deliver it.
inline constexpr std::chrono::milliseconds kInFlightGrace{250};
// A client in this process may stamp each request with the moment it left (steady clock, in
// nanoseconds since its epoch): the bucket then judges earliness by when the request left, so
// one that left before a pause began is never early however long it took to arrive.
inline constexpr const char* kSentAtHeader = "X-Test-Sent-At";
struct RateLimitCounts {
  int accepted = 0;
  int refused = 0;
  int early = 0;
};

class FakeApi {
 public:
  explicit FakeApi(FakeApiOptions options = {});
  ~FakeApi();
  FakeApi(const FakeApi&) = delete;
  FakeApi& operator=(const FakeApi&) = delete;

  int Port() const { return port_; }
  std::string BaseURL() const { return "http://" + host_ + ":" + std::to_string(port_); }

  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  // Serves `method` on `path` (decoded); a path ending in "*" serves every path starting with
  // what comes before it (the longest such prefix wins). Unrouted requests get 404.
  void Handle(const std::string& method, const std::string& path, Handler handler);

  void SetToken(TokenEndpoint token);
  int TokenRequests() const;
  // When set, requests outside /connect/token without "Authorization: Bearer <token>" get 401.
  void RequireBearer(std::string token);
  void LimitRate(RateLimit limit);
  RateLimitCounts RateLimited() const;

  std::vector<Recorded> Requests() const;               // every request but token requests, in order
  std::vector<Recorded> TokenRequestsReceived() const;  // every token request, in order
  void ClearRequests();
  int Connections() const;  // distinct client connections seen, token requests included

  // The canned API used by scripts, the end-to-end tests and the benchmark:
  //   GET /api/apps/v1                    a small page with a next link (echoes `after`)
  //   GET /api/apps/v1/{appId}            the app, or 404 for appId "missing"
  //   GET /api/apps/v1/gate-NAME          held until POST /api/gates/v1/NAME opens the gate; while
  //                                       held, the reply trickles spaces, so that a client that
  //                                       goes away is noticed (both reported to OnHeldReply)
  //   GET /api/audit/v1/logs              a body of bigBytes bytes (JSON text)
  //   any other /api/... request          200 with a JSON echo of what was received
  void AddCannedRoutes(std::size_t bigBytes = 4194304);
  // Called with "held" and the path when a held reply starts, with "gone" and the path when its
  // client closes the connection before the gate opens.
  void OnHeldReply(std::function<void(const std::string& event, const std::string& path)> callback);

 private:
  void dispatch(const httplib::Request& req, httplib::Response& res);
  void token(const httplib::Request& req, httplib::Response& res);
  // False, with the 429 answer made, when the bucket is empty.
  bool takeToken(const httplib::Request& req, httplib::Response& res);

  httplib::Server server_;
  std::string host_;
  int port_ = 0;

  mutable std::mutex mu_;
  std::map<std::pair<std::string, std::string>, Handler> routes_;
  TokenEndpoint token_;
  int tokenRequests_ = 0;
  std::optional<std::string> bearer_;
  std::optional<RateLimit> rateLimit_;
  double tokens_ = 0;
  std::chrono::steady_clock::time_point refilled_{};
  std::chrono::steady_clock::time_point notBefore_{};  // the latest moment a Retry-After named
  std::chrono::steady_clock::time_point enforced_{};   // when a request before notBefore_ is early
  RateLimitCounts rateCounts_;
  std::vector<Recorded> requests_;
  std::vector<Recorded> tokenRecords_;
  std::set<std::pair<std::string, int>> connections_;
  std::set<std::string> openGates_;
  std::condition_variable gateOpened_;
  std::function<void(const std::string&, const std::string&)> heldReply_;
  std::optional<LocalServer> running_;  // last: stopped before the state its handlers use
};

// gzip-compressed data (for responses that claim Content-Encoding: gzip).
std::string Gzip(std::string_view data);

// A JSON text of exactly n bytes (n >= 16).
std::string JSONOfSize(std::size_t n);

}  // namespace ovmcp::testsupport
