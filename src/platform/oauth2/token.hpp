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

#include "platform/http/http.hpp"
#include "platform/json/json.hpp"
#include "platform/sys/context.hpp"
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
  virtual Result<Token> GetToken() = 0;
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

// Hands out the cached token while it has more than 10 seconds left (or no expiry), and makes
// one request otherwise. One lock: concurrent callers wait for that request and share its
// token. A failure is returned and nothing is cached, so the next call tries again.
class ReuseTokenSource : public TokenSource {
 public:
  ReuseTokenSource(std::function<Result<Token>()> fetch, Clock clock);
  Result<Token> GetToken() override;

 private:
  std::function<Result<Token>()> fetch_;
  Clock clock_;
  std::mutex mu_;
  std::optional<Token> cached_;
};

// How early before its expiry a token is renewed.
inline constexpr std::chrono::seconds kExpiryDelta{10};

}  // namespace ovmcp::oauth2
