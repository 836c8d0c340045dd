/*
 * Tests the auth Transport, HTTPClient, TokenSource and Provider against RecordingTransport.
 * RecordingTransport stores every request under a mutex and answers the token URL with a fixed
 * JSON token. FixedSource returns one preset token or error, so the tests can check several
 * things: the Authorization scheme comes from the token type, no request is sent without a token,
 * and nothing reaches the network before first use. kLocal is shared by these tests and uses a
 * loopback host.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "auth/auth.hpp"
#include "credstore/credentials.hpp"

namespace ovmcp::auth {
namespace {

// A body that is already at its end, or holds fixed text.
class TextBody : public http::Body {
 public:
  explicit TextBody(std::string text) : text_(std::move(text)) {}
  Result<std::size_t> Read(char* buf, std::size_t n) override {
    // Returns 0 once all of the text has been copied.
    const std::size_t k = std::min(n, text_.size() - pos_);
    std::copy_n(text_.data() + pos_, k, buf);
    pos_ += k;
    return k;
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

// Records every request; the token endpoint answers with `tokenReply`, anything else 200.
class RecordingTransport : public http::Transport {
 public:
  std::string tokenReply = R"({"access_token":"tok","token_type":"bearer"})";
  Result<http::Response> RoundTrip(const http::Request& req) override {
    // The lock guards sent, which the tests read after the calls return.
    std::lock_guard lock(mu);
    sent.push_back(req);
    http::Response resp;
    resp.status = 200;
    resp.statusText = "200 OK";
    resp.headers.Set("Content-Type", "application/json");
    // The URL suffix picks the reply: the token POST gets tokenReply, and every API call gets an
    // empty JSON object.
    resp.body = std::make_unique<TextBody>(req.url.ends_with("/connect/token") ? tokenReply : "{}");
    return resp;
  }
  std::mutex mu;
  std::vector<http::Request> sent;
};

// A loopback host on port 9 with the last field true, unlike the false given with the rejected
// hosts below.
const credstore::Credentials kLocal{"id", "secret", "http://127.0.0.1:9", true};

class FixedSource : public oauth2::TokenSource {
 public:
  explicit FixedSource(Result<oauth2::Token> t) : token(std::move(t)) {}
  Result<oauth2::Token> GetToken(const Context&) override { return token; }
  Result<oauth2::Token> token;
};

oauth2::Token tokenOfType(std::string type) {
  oauth2::Token t;
  t.AccessToken = "abc";
  t.TokenType = std::move(type);
  return t;
}

TEST(AuthorizationScheme, NormalisesKnownTypesAndKeepsOthers) {
  // Known types map to their usual spelling in any case, and an empty type means Bearer. Unknown
  // types such as "bearer2" pass through unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"", "Bearer"},     {"bearer", "Bearer"}, {"BEARER", "Bearer"},   {"mac", "MAC"},
      {"Basic", "Basic"}, {"DPoP", "DPoP"},     {"bearer2", "bearer2"},
  };
  for (const auto& [type, scheme] : cases) EXPECT_EQ(authorizationScheme(type), scheme) << type;
}

TEST(Transport, AddsTheTokenToACopyOfTheRequest) {
  auto base = std::make_shared<RecordingTransport>();
  Transport transport(std::make_shared<FixedSource>(tokenOfType("BEARER")), base);
  http::Request req;
  req.method = "GET";
  req.url = "http://127.0.0.1:9/api/apps/v1";
  ASSERT_TRUE(transport.RoundTrip(req));
  EXPECT_EQ(base->sent.at(0).headers.Get("Authorization"), "Bearer abc");
  EXPECT_FALSE(req.headers.Get("Authorization")) << "the caller's request is not changed";
}

TEST(Transport, AddsNothingWhenCredentialsMustNotFollow) {
  auto base = std::make_shared<RecordingTransport>();
  // The source fails if asked, so a successful call shows the token was not fetched when
  // sendCredentials is false.
  Transport transport(std::make_shared<FixedSource>(Fail("must not be asked")), base);
  http::Request req;
  req.method = "GET";
  req.url = "http://other.example/elsewhere";
  req.sendCredentials = false;
  ASSERT_TRUE(transport.RoundTrip(req));
  EXPECT_FALSE(base->sent.at(0).headers.Get("Authorization"));
}

TEST(Transport, DoesNotSendARequestWithoutAToken) {
  auto base = std::make_shared<RecordingTransport>();
  Transport transport(std::make_shared<FixedSource>(Fail("oauth2: \"invalid_client\"")), base);
  http::Request req;
  req.method = "GET";
  req.url = "http://127.0.0.1:9/api/apps/v1";
  const auto r = transport.RoundTrip(req);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "oauth2: \"invalid_client\"");
  // The failure stops the request before it reaches the base transport.
  EXPECT_TRUE(base->sent.empty());
}

TEST(HTTPClient, MakesNoRequestUntilUsedThenMintsOnceAndReusesTheToken) {
  auto base = std::make_shared<RecordingTransport>();
  const auto client = HTTPClient(Context(), kLocal, Options{{}, base});
  ASSERT_TRUE(client);
  // Building a second token source also sends nothing.
  ASSERT_TRUE(TokenSource(Context(), kLocal, Options{{}, base}));
  EXPECT_TRUE(base->sent.empty());

  for (int i = 0; i < 2; ++i) {
    http::Request req;
    req.method = "GET";
    req.url = "http://127.0.0.1:9/api/apps/v1";
    ASSERT_TRUE(client->Do(std::move(req)));
  }
  // Two API calls make three requests: one token POST, then two calls that reuse the same token.
  ASSERT_EQ(base->sent.size(), 3u);
  EXPECT_EQ(base->sent[0].url, "http://127.0.0.1:9/connect/token");
  EXPECT_EQ(base->sent[0].method, "POST");
  EXPECT_EQ(base->sent[1].headers.Get("Authorization"), "Bearer tok");
  EXPECT_EQ(base->sent[2].headers.Get("Authorization"), "Bearer tok");
}

TEST(TokenSource, FailsOnlyForAHostThatFailsTheRules) {
  const auto r = TokenSource(Context(), {"id", "secret", "http://localhost:8080", false});
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().message().starts_with("host \"http://localhost:8080\" is not an allowed production host"));
  // The token URL is the credentials' host followed by /connect/token.
  EXPECT_EQ(config(kLocal)->TokenURL, "http://127.0.0.1:9/connect/token");
}

}  // namespace
}  // namespace ovmcp::auth

namespace ovmcp::auth {
namespace {

TEST(Provider, GivesEveryCallTheSameTargetWithoutTouchingTheNetwork) {
  auto base = std::make_shared<RecordingTransport>();
  const auto provider = Provider(Context(), kLocal, Options{{}, base});
  ASSERT_TRUE(provider);
  const auto first = (*provider)(Context());
  // A cancellable context still gets the same Transport object, so every call shares one.
  const auto second = (*provider)(Context().WithCancel());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->BaseURL, "http://127.0.0.1:9");
  EXPECT_EQ(first->Transport, second->Transport);
  EXPECT_TRUE(base->sent.empty());
  EXPECT_EQ(Provider(Context(), {"i", "s", "localhost", false}).error().message(),
            "host \"localhost\" is not an allowed production host (expected one of: " +
                credstore::ProductionHostList() + ")");
}

}  // namespace
}  // namespace ovmcp::auth
