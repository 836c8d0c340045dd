#include "platform/text/base64.hpp"
#include "platform/oauth2/token.hpp"
#include "platform/text/percent.hpp"

namespace ovmcp::oauth2 {
namespace {

// The secret must never reach a message, even if a broken server echoes it back.
Error withoutSecret(const Error& e, const std::string& secret) {
  if (secret.empty() || e.message().find(secret) == std::string::npos) return e;
  std::string text = e.message();
  for (auto pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos + 10)) {
    text.replace(pos, secret.size(), "[redacted]");
  }
  return Error(std::move(text), e.kind());
}

}  // namespace

Result<Token> RequestToken(const http::Client& client, const Context& ctx, const Config& config, const Clock& now) {
  http::Request req;
  req.ctx = ctx;
  req.method = "POST";
  req.url = config.TokenURL;
  req.body = "grant_type=client_credentials";
  req.headers.Set("Content-Type", "application/x-www-form-urlencoded");
  req.headers.Set("Authorization",
                  "Basic " + base64::encode(percent::formField(config.ClientID) + ":" + percent::formField(config.ClientSecret)));

  auto resp = client.Do(std::move(req));
  if (!resp) return Fail(withoutSecret(resp.error(), config.ClientSecret));
  auto body = http::ReadLimited(*resp->body, kMaxReplyBytes);
  if (!body) return Fail(withoutSecret(Error::Wrap("oauth2: cannot fetch token: ", body.error()), config.ClientSecret));
  auto token = ParseTokenReply(resp->status, resp->statusText, resp->headers.Get("Content-Type").value_or(""),
                               body->data, now());
  if (!token) return Fail(withoutSecret(token.error(), config.ClientSecret));
  return token;
}

}  // namespace ovmcp::oauth2
