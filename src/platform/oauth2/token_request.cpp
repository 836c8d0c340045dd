#include <algorithm>
#include <vector>

#include "platform/oauth2/token.hpp"
#include "platform/text/base64.hpp"
#include "platform/text/percent.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::oauth2 {
namespace {

// Every form in which a broken server might echo the secret back: as it is, JSON-escaped, as
// an error message quotes it, form- and percent-encoded, and in Base64 (alone, and the Basic
// credentials as sent). Longest first, so that no form is cut by a shorter one.
std::vector<std::string> secretForms(const Config& config) {
  const std::string& secret = config.ClientSecret;
  const std::string json = json::EncodeString(secret);
  const std::string quoted = Quote(secret);
  std::vector<std::string> forms = {
      secret,
      json.substr(1, json.size() - 2),
      quoted.substr(1, quoted.size() - 2),
      percent::FormField(secret),
      percent::PathSegment(secret),
      base64::Encode(secret),
      base64::Encode(percent::FormField(config.ClientID) + ":" + percent::FormField(secret)),
  };
  std::erase_if(forms, [](const std::string& f) { return f.empty(); });
  std::sort(forms.begin(), forms.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
  return forms;
}

// The secret must never reach a message, even if a broken server echoes it back.
Error withoutSecret(const Error& e, const Config& config) {
  if (config.ClientSecret.empty()) return e;
  std::string text = e.message();
  for (const auto& form : secretForms(config)) {
    for (auto pos = text.find(form); pos != std::string::npos; pos = text.find(form, pos + 10)) {
      text.replace(pos, form.size(), "[redacted]");
    }
  }
  if (text == e.message()) return e;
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
  req.headers.Set("Authorization", "Basic " + base64::Encode(percent::FormField(config.ClientID) + ":" +
                                                             percent::FormField(config.ClientSecret)));

  auto resp = client.Do(std::move(req));
  if (!resp) return Fail(withoutSecret(resp.error(), config));
  auto body = http::ReadLimited(*resp->body, kMaxReplyBytes);
  if (!body) return Fail(withoutSecret(Error::Wrap("oauth2: cannot fetch token: ", body.error()), config));
  auto token = ParseTokenReply(resp->status, resp->statusText, resp->headers.Get("Content-Type").value_or(""),
                               body->data, now());
  if (!token) return Fail(withoutSecret(token.error(), config));
  return token;
}

}  // namespace ovmcp::oauth2
