/*
 * Runs RequestToken against a local httplib server to check what goes over the wire and how
 * replies become errors. TokenEndpoint records the Authorization and Content-Type headers and the
 * body of the last POST under a mutex, then hands the request to the test's handler. request
 * builds a client with a 30 second timeout and a clock fixed at kNow. The tests cover form-encoded
 * Basic credentials, the one-mebibyte read limit, and redaction of the secret in each encoding a
 * server might echo. They also cover ending a request by its context's deadline.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/json/json.hpp"
#include "platform/oauth2/token.hpp"
#include "platform/text/base64.hpp"
#include "platform/text/percent.hpp"
#include "platform/text/quote.hpp"
#include "support/local_server.hpp"

namespace ovmcp::oauth2 {
namespace {

// A token endpoint on 127.0.0.1 that answers with whatever the test sets, and records what
// it was sent.
class TokenEndpoint {
 public:
  // The server starts inside the constructor, once running_ is emplaced, and the port it got is
  // read back from it.
  explicit TokenEndpoint(httplib::Server::Handler handler) {
    server_.set_tcp_nodelay(true);
    // One request per connection, closed after the reply: a connection left in the client's
    // pool would hold stop() up for the keep-alive time. (A keep-alive time of 0 instead
    // would also give each new connection only 10 ms to send its first request.)
    server_.set_keep_alive_max_count(1);
    // Recording happens before handler runs, so a handler that blocks still leaves the request
    // visible to the getters.
    server_.Post("/connect/token", [this, handler](const httplib::Request& req, httplib::Response& res) {
      {
        // The getters run on the test thread while this runs on a server thread, hence the shared
        // lock.
        std::lock_guard lock(mu_);
        authorization_ = req.get_header_value("Authorization");
        contentType_ = req.get_header_value("Content-Type");
        body_ = req.body;
      }
      handler(req, res);
    });
    port_ = running_.emplace(server_).port();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/connect/token"; }
  std::string authorization() {
    std::lock_guard lock(mu_);
    return authorization_;
  }
  std::string contentType() {
    std::lock_guard lock(mu_);
    return contentType_;
  }
  std::string body() {
    std::lock_guard lock(mu_);
    return body_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::mutex mu_;
  std::string authorization_, contentType_, body_;
  std::optional<testsupport::LocalServer> running_;  // last: stopped before the state its handlers use
};

const TimePoint kNow = std::chrono::system_clock::from_time_t(2000000000);

// ctx defaults to a context that never ends. The fixed clock makes Expiry exactly kNow plus
// expires_in.
Result<Token> request(const std::string& url, const std::string& id, const std::string& secret,
                      const Context& ctx = Context()) {
  const http::Client client(http::DefaultTransport(), std::chrono::seconds(30));
  return RequestToken(client, ctx, Config{id, secret, url}, [] { return kNow; });
}

TEST(TokenRequest, PostsTheGrantWithFormEncodedBasicAuth) {
  TokenEndpoint endpoint([](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"access_token":"tok","token_type":"bearer","expires_in":3600,"scope":"apps:read"})",
                    "application/json");
  });
  // The id and secret carry a space, a colon, a percent sign and an ampersand. The Authorization
  // check then shows each one form-encoded (space to +, colon to %3A, % to %25, & to %26) before
  // the two are joined with a colon and base64-encoded.
  const auto token = request(endpoint.url(), "my id:1", "s3c:r t%&");
  ASSERT_TRUE(token) << token.error().message();
  EXPECT_EQ(token->AccessToken, "tok");
  EXPECT_EQ(*token->Expiry, kNow + std::chrono::seconds(3600));
  EXPECT_EQ(token->Extra("scope"), "apps:read");
  EXPECT_EQ(endpoint.authorization(), "Basic " + base64::Encode("my+id%3A1:s3c%3Ar+t%25%26"));
  EXPECT_EQ(endpoint.contentType(), "application/x-www-form-urlencoded");
  // Only the grant type is in the body; the credentials travel in the header alone.
  EXPECT_EQ(endpoint.body(), "grant_type=client_credentials");
}

TEST(TokenRequest, ReadsAtMostOneMebibyteOfTheReply) {
  TokenEndpoint endpoint([](const httplib::Request&, httplib::Response& res) {
    // The padding alone is 1 << 20 bytes, so the read stops before access_token and the parser
    // sees cut-off JSON.
    res.set_content(R"({"pad":")" + std::string(1 << 20, 'x') + R"(","access_token":"tok"})", "application/json");
  });
  EXPECT_EQ(request(endpoint.url(), "id", "secret").error().message(),
            "oauth2: cannot parse json: unexpected end of JSON input");
}

TEST(TokenRequest, NeverShowsTheSecretEvenWhenTheServerEchoesIt) {
  TokenEndpoint endpoint([](const httplib::Request&, httplib::Response& res) {
    res.status = 401;
    // The secret appears twice, and the expected message shows both occurrences replaced.
    res.set_content("bad secret CANARY-s3cr3t, CANARY-s3cr3t", "text/html");
  });
  EXPECT_EQ(request(endpoint.url(), "id", "CANARY-s3cr3t").error().message(),
            "oauth2: cannot fetch token: 401 Unauthorized\nResponse: bad secret [redacted], [redacted]");
}

TEST(TokenRequest, NeverShowsTheSecretInAnyEncodingTheServerEchoes) {
  const std::string secret = "CANARY s3cr/t<\"\xc3\xa9>";
  const std::string json = json::EncodeString(secret), quoted = Quote(secret);
  // Each form the secret could take on the way back: raw, JSON-escaped, quoted, form- and
  // path-encoded, base64, and the Basic credentials as sent. Every one must become [redacted].
  const std::vector<std::string> echoes = {
      secret,
      json.substr(1, json.size() - 2),      // CANARY s3cr/t\u003c\"é\u003e
      quoted.substr(1, quoted.size() - 2),  // CANARY s3cr/t<\"é>
      percent::FormField(secret),           // CANARY+s3cr%2Ft%3C%22%C3%A9%3E
      percent::PathSegment(secret),         // CANARY%20s3cr%2Ft...
      base64::Encode(secret),
      base64::Encode("id:" + percent::FormField(secret)),  // the Basic credentials as sent
  };
  for (const auto& echo : echoes) {
    // A fresh endpoint serves each echo, and the endpoint is destroyed at the end of its iteration
    // while echo, captured by reference, is still alive.
    TokenEndpoint endpoint([&](const httplib::Request&, httplib::Response& res) {
      res.status = 401;
      res.set_content("echo:" + echo + ".", "text/html");
    });
    EXPECT_EQ(request(endpoint.url(), "id", secret).error().message(),
              "oauth2: cannot fetch token: 401 Unauthorized\nResponse: echo:[redacted].")
        << echo;
  }
  // An error description is quoted into the message.
  TokenEndpoint described([&](const httplib::Request&, httplib::Response& res) {
    res.status = 401;
    res.set_content(
        R"({"error":"invalid_client","error_description":"wrong: )" + json.substr(1, json.size() - 2) + "\"}",
        "application/json");
  });
  // The redacted text stays inside the quoted error description.
  EXPECT_EQ(request(described.url(), "id", secret).error().message(),
            "oauth2: \"invalid_client\" \"wrong: [redacted]\"");
}

// The handler holds its reply for up to five seconds, so only the 200 ms deadline can end the call
// early. The error must name the method and URL and say the deadline passed.
TEST(TokenRequest, EndsWithItsContext) {
  std::mutex mu;
  std::condition_variable cv;
  bool release = false;
  {
    TokenEndpoint endpoint([&](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mu);
      // wait_for bounds the hold, so the server can still stop if release is never set.
      cv.wait_for(lock, std::chrono::seconds(5), [&] { return release; });
      res.set_content("{}", "application/json");
    });
    const auto start = std::chrono::steady_clock::now();
    const auto token = request(endpoint.url(), "id", "secret", Context().WithTimeout(std::chrono::milliseconds(200)));
    ASSERT_FALSE(token);
    EXPECT_NE(token.error().message().find("context deadline exceeded"), std::string::npos) << token.error().message();
    EXPECT_TRUE(token.error().message().starts_with("Post \"" + endpoint.url() + "\": ")) << token.error().message();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    {
      // Releasing the handler before the endpoint leaves scope means stopping the server does not
      // wait out the five seconds.
      std::lock_guard lock(mu);
      release = true;
    }
    cv.notify_all();
  }
}

}  // namespace
}  // namespace ovmcp::oauth2
