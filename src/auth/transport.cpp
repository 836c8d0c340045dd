#include "auth/auth.hpp"

namespace ovmcp::auth {
namespace {

bool equalFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string authorizationScheme(std::string_view tokenType) {
  if (tokenType.empty() || equalFold(tokenType, "bearer")) return "Bearer";
  if (equalFold(tokenType, "mac")) return "MAC";
  if (equalFold(tokenType, "basic")) return "Basic";
  return std::string(tokenType);
}

Transport::Transport(std::shared_ptr<oauth2::TokenSource> source, std::shared_ptr<http::Transport> base)
    : source_(std::move(source)), base_(std::move(base)) {}

Result<http::Response> Transport::RoundTrip(const http::Request& req) {
  // The token belongs to the API host only: a redirect elsewhere gets no credentials.
  if (!req.sendCredentials) return base_->RoundTrip(req);
  auto token = source_->GetToken();
  if (!token) return std::unexpected(token.error());
  http::Request copy = req;
  copy.headers.Set("Authorization", authorizationScheme(token->TokenType) + " " + token->AccessToken);
  return base_->RoundTrip(copy);
}

}  // namespace ovmcp::auth
