/*
 * Adds the token from the source to an Authorization header on each outgoing request before the
 * base transport sends it, mapping the token type onto a header scheme.
 */
#include "auth/auth.hpp"
#include "platform/text/chars.hpp"

namespace ovmcp::auth {

std::string authorizationScheme(std::string_view tokenType) {
  // An empty type counts as Bearer, so a reply without a token type still gives a usable header.
  if (tokenType.empty() || text::EqualFold(tokenType, "bearer")) return "Bearer";
  if (text::EqualFold(tokenType, "mac")) return "MAC";
  if (text::EqualFold(tokenType, "basic")) return "Basic";
  return std::string(tokenType);
}

Transport::Transport(std::shared_ptr<oauth2::TokenSource> source, std::shared_ptr<http::Transport> base)
    : source_(std::move(source)), base_(std::move(base)) {}

Result<http::Response> Transport::RoundTrip(const http::Request& req) {
  // The token belongs to the API host only: a redirect elsewhere gets no credentials.
  if (!req.sendCredentials) return base_->RoundTrip(req);
  auto token = source_->GetToken(req.ctx);
  if (!token) return Fail(token.error());
  // Only the copy gets the header; the caller's request stays as given.
  http::Request copy = req;
  copy.headers.Set("Authorization", authorizationScheme(token->TokenType) + " " + token->AccessToken);
  return base_->RoundTrip(copy);
}

}  // namespace ovmcp::auth
