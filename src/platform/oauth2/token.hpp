#pragma once
// OAuth 2.0 client-credentials tokens (RFC 6749, section 4.4): the token request, the reading
// of its reply, and a cache that reuses a token until shortly before it expires.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http/http.hpp"
#include "platform/json/json.hpp"
#include "platform/sys/condition.hpp"
#include "platform/sys/context.hpp"
#include "platform/sys/large_stack.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::oauth2 {

using TimePoint = std::chrono::system_clock::time_point;
// Wall-clock time; tests pass a fake one.
using Clock = std::function<TimePoint()>;
Clock SystemClock();

struct Token {
  std::string AccessToken;
  std::string TokenType;
  std::string RefreshToken;                 // kept, never used
  std::optional<TimePoint> Expiry;          // none: the reply gave no lifetime
  json::Value Raw = json::Value::object();  // every member of the reply (form values as text)

  // A member of the reply, or null.
  json::Value Extra(std::string_view key) const;
};

struct Config {
  std::string ClientID;
  std::string ClientSecret;
  std::string TokenURL;
};

class TokenSource {
 public:
  virtual ~TokenSource() = default;
  // A token for a caller whose work ends with `caller`; how long the caller then waits for a
  // token request is the source's to say.
  virtual Result<Token> GetToken(const Context& caller) = 0;
  Result<Token> GetToken() { return GetToken(Context()); }
};

// The longest lifetime a reply may give; longer ones count as this many seconds.
inline constexpr long long kMaxExpiresIn = 2147483647;
// The most of a reply's body that is read.
inline constexpr std::size_t kMaxReplyBytes = 1 << 20;

// One token request: POST grant_type=client_credentials to the token URL, client id and secret
// (each form-encoded) in HTTP Basic authentication. Bound to ctx; `now` stamps the receipt.
Result<Token> RequestToken(const http::Client& client, const Context& ctx, const Config& config, const Clock& now);

// Reads a token reply. `contentType` is the reply's Content-Type header (may be empty).
Result<Token> ParseTokenReply(int status, std::string_view statusText, std::string_view contentType,
                              std::string_view body, TimePoint receivedAt);

// How callers wait for a token request that another caller started.
enum class Waiting {
  // The caller that finds no usable token makes the request on its own thread while the others
  // wait for it, whatever their Contexts: for callers that come one at a time.
  WholeRequest,
  // The request runs on a thread of its own, and each caller waits for it until its own Context
  // ends. It goes on while any caller still waits, and is stopped when the last one gives up.
  UntilCallerEnds,
};

// Hands out the cached token while it has more than 10 seconds left (or no expiry), and makes
// one request otherwise, bound to `ctx`; concurrent callers share it and its token. A failure
// is returned and nothing is cached, so the next call tries again.
class ReuseTokenSource : public TokenSource {
 public:
  // One token request, bound to the Context it is given.
  using Fetch = std::function<Result<Token>(const Context&)>;
  ReuseTokenSource(Fetch fetch, Clock clock, Context ctx = Context(), Waiting waiting = Waiting::WholeRequest);
  ~ReuseTokenSource() override;
  using TokenSource::GetToken;
  Result<Token> GetToken(const Context& caller) override;

 private:
  struct Request {
    Context ctx;
    int waiting = 0;
    std::optional<Result<Token>> result;
  };
  bool fresh() const;                        // with mu_ held
  Result<std::shared_ptr<Request>> start();  // with mu_ held
  void run(const std::shared_ptr<Request>& req);

  Fetch fetch_;
  Clock clock_;
  Context ctx_;
  Waiting waiting_;
  std::mutex mu_;  // guards everything below
  std::optional<Token> cached_;
  sys::Condition answered_;
  std::shared_ptr<Request> pending_;                                        // the request a caller now waits for
  std::vector<std::pair<std::shared_ptr<Request>, sys::Thread>> requests_;  // started and not joined
};

// How early before its expiry a token is renewed.
inline constexpr std::chrono::seconds kExpiryDelta{10};

}  // namespace ovmcp::oauth2
