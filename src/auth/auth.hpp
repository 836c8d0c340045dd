#pragma once
// What the rest of the program needs to call the API with a stored record: a source of
// client-credentials tokens, an HTTP client and a transport that add the token to every
// request, and the gateway's AuthProvider. Nothing here touches the network until the first
// token is needed.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "credstore/credentials.hpp"
#include "mcpcore/call_target.hpp"
#include "platform/http/http.hpp"
#include "platform/oauth2/token.hpp"
#include "platform/sys/context.hpp"

namespace ovmcp::auth {

// The time limit of one token request, and of each request of HTTPClient.
inline constexpr std::chrono::seconds kRequestTimeout{30};

// What tests replace; defaults are the wall clock and the process's HTTP transport.
struct Options {
  oauth2::Clock clock;
  std::shared_ptr<http::Transport> base;
  // How a request waits for a token request made for another: serve with parallel calls lets
  // each call give up when it ends.
  oauth2::Waiting waiting = oauth2::Waiting::WholeRequest;

  oauth2::Clock clockOrSystem() const;
  std::shared_ptr<http::Transport> baseOrDefault() const;
};

// The client-credentials configuration of a record: its id and secret, and the token URL
// (base URL + "/connect/token"). Fails only when the record's host fails the rules.
Result<oauth2::Config> config(const credstore::Credentials& record);

// The client that token requests go through: the base transport with a 30-second limit.
http::Client tokenHTTPClient(const Context& ctx, const Options& options = {});

// A cached token source for the record whose token requests are bound to ctx.
Result<std::shared_ptr<oauth2::TokenSource>> TokenSource(const Context& ctx, const credstore::Credentials& record,
                                                         const Options& options = {});

// "Bearer" for "bearer" in any case or an empty type, "MAC" and "Basic" likewise, any other
// type exactly as received.
std::string authorizationScheme(std::string_view tokenType);

// Adds "Authorization: <scheme> <token>" to a copy of each request, then sends it through the
// base transport. A request whose credentials must not be sent (a redirect to another host)
// goes out untouched; a request whose token cannot be had is not sent.
class Transport : public http::Transport {
 public:
  Transport(std::shared_ptr<oauth2::TokenSource> source, std::shared_ptr<http::Transport> base);
  Result<http::Response> RoundTrip(const http::Request& req) override;

 private:
  std::shared_ptr<oauth2::TokenSource> source_;
  std::shared_ptr<http::Transport> base_;
};

// An HTTP client with its own token source and a 30-second limit per request.
Result<http::Client> HTTPClient(const Context& ctx, const credstore::Credentials& record, const Options& options = {});

// The gateway's AuthProvider: every tool call gets the same authenticating transport (over one
// token source bound to ctx) and the record's base URL, and never an error.
Result<mcpcore::AuthProvider> Provider(const Context& ctx, const credstore::Credentials& record,
                                       const Options& options = {});

}  // namespace ovmcp::auth
