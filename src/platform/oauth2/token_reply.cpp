#include <algorithm>
#include <cmath>

#include "platform/oauth2/lifetime.hpp"
#include "platform/oauth2/token.hpp"
#include "platform/text/chars.hpp"
#include "platform/text/percent.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::oauth2 {
namespace {

// The reply's own account of a failure, or of why it could not be read.
struct ReplyError {
  std::string code, description, uri;
};

Error retrieveError(int status, std::string_view statusText, std::string_view body, const ReplyError& e) {
  if (!e.code.empty()) {
    std::string text = "oauth2: " + Quote(e.code);
    if (!e.description.empty()) text += " " + Quote(e.description);
    if (!e.uri.empty()) text += " " + Quote(e.uri);
    return Error(std::move(text));
  }
  std::string line = statusText.empty() ? std::to_string(status) : std::string(statusText);
  return Error("oauth2: cannot fetch token: " + line + "\nResponse: " + std::string(body));
}

std::string mediaType(std::string_view contentType) {
  auto type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  return text::ToLower(type);
}

// Form replies (some servers answer with a query string). Keeps the first value of each key.
Result<json::Value> parseForm(std::string_view body) {
  json::Value out = json::Value::object();
  std::optional<Error> firstError;
  while (!body.empty()) {
    const auto amp = body.find('&');
    const auto pair = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    if (pair.empty()) continue;
    if (pair.find(';') != std::string_view::npos) {
      if (!firstError) firstError = Error("invalid semicolon separator in query");
      continue;
    }
    const auto eq = pair.find('=');
    std::string key, value;
    if (!percent::FormDecode(pair.substr(0, eq), key) ||
        (eq != std::string_view::npos && !percent::FormDecode(pair.substr(eq + 1), value))) {
      if (!firstError) firstError = Error("invalid URL escape in form reply");
      continue;
    }
    if (!out.contains(key)) out[key] = value;
  }
  if (firstError) return Fail(*firstError);
  return out;
}

std::string member(const json::Value& obj, const char* key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A lifetime in whole seconds, where values beyond the largest lifetime (however large) count
// as that; nothing for a fraction.
std::optional<long long> wholeSeconds(double d) {
  if (d >= static_cast<double>(kMaxExpiresIn)) return kMaxExpiresIn;
  if (d <= -static_cast<double>(kMaxExpiresIn)) return -kMaxExpiresIn;
  if (d != std::trunc(d)) return std::nullopt;  // also NaN
  return static_cast<long long>(d);
}

// expires_in of a JSON reply: a whole number, or a string holding one. Anything else fails
// the reply, as a malformed member would.
Result<long long> jsonExpiresIn(const json::Value& v) {
  if (v.is_null()) return 0;
  std::optional<long long> lifetime;
  if (v.is_number_unsigned()) {
    lifetime = std::min<unsigned long long>(v.get<unsigned long long>(), kMaxExpiresIn);
  } else if (v.is_number_integer()) {
    lifetime = std::clamp(v.get<long long>(), -kMaxExpiresIn, kMaxExpiresIn);
  } else if (v.is_number_float()) {
    lifetime = wholeSeconds(v.get<double>());
  } else if (v.is_string() && !v.get<std::string>().starts_with('+')) {
    lifetime = ParseLifetime(v.get<std::string>());
  }
  if (!lifetime) return Fail("expires_in is not a whole number of seconds");
  return *lifetime;
}

Result<void> checkStringMembers(const json::Value& obj) {
  for (const char* key : {"access_token", "token_type", "refresh_token", "error", "error_description", "error_uri"}) {
    const auto it = obj.find(key);
    if (it != obj.end() && !it->is_null() && !it->is_string()) {
      return Fail(std::string("member ") + key + " is not a string");
    }
  }
  return {};
}

// What a reply carries before it is judged: its members and its lifetime in seconds.
struct Reply {
  json::Value raw;
  long long expiresIn = 0;
};

Result<Reply> readFormReply(std::string_view body) {
  auto form = parseForm(body);
  if (!form) return Fail(form.error());
  // An unreadable lifetime counts as none, as form replies carry no types.
  std::string lifetime = member(*form, "expires_in");
  if (lifetime.starts_with('+')) lifetime.erase(0, 1);
  const long long expiresIn = ParseLifetime(lifetime).value_or(0);
  return Reply{std::move(*form), expiresIn};
}

Result<Reply> readJSONReply(std::string_view body) {
  auto parsed = json::Parse(body);
  if (!parsed) return Fail(parsed.error());
  if (parsed->is_null()) return Reply{json::Value::object(), 0};
  if (!parsed->is_object()) return Fail("the reply is not a JSON object");
  if (auto ok = checkStringMembers(*parsed); !ok) return Fail(ok.error());
  long long expiresIn = 0;
  if (const auto it = parsed->find("expires_in"); it != parsed->end()) {
    auto lifetime = jsonExpiresIn(*it);
    if (!lifetime) return Fail(lifetime.error());
    expiresIn = *lifetime;
  }
  return Reply{std::move(*parsed), expiresIn};
}

}  // namespace

Result<Token> ParseTokenReply(int status, std::string_view statusText, std::string_view contentType,
                              std::string_view body, TimePoint receivedAt) {
  const bool failureStatus = status < 200 || status > 299;
  const std::string type = mediaType(contentType);
  const bool form = type == "application/x-www-form-urlencoded" || type == "text/plain";
  auto reply = form ? readFormReply(body) : readJSONReply(body);
  if (!reply) {
    if (failureStatus) return Fail(retrieveError(status, statusText, body, {}));
    return Wrap(form ? "oauth2: cannot parse response: " : "oauth2: cannot parse json: ", reply.error());
  }

  Token token;
  token.Raw = std::move(reply->raw);
  token.AccessToken = member(token.Raw, "access_token");
  token.TokenType = member(token.Raw, "token_type");
  token.RefreshToken = member(token.Raw, "refresh_token");
  const ReplyError replyError{member(token.Raw, "error"), member(token.Raw, "error_description"),
                              member(token.Raw, "error_uri")};

  // Servers should answer an error with 400, but some answer 200 with an "error" member.
  if (failureStatus || !replyError.code.empty()) return Fail(retrieveError(status, statusText, body, replyError));
  if (token.AccessToken.empty()) return Fail("oauth2: server response missing access_token");
  // Both go into the Authorization header: a control character there would end the line.
  for (const auto& [name, value] : {std::pair{"access_token", &token.AccessToken}, {"token_type", &token.TokenType}}) {
    if (std::any_of(value->begin(), value->end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
      return Fail(std::string("oauth2: server response has a control character in ") + name);
    }
  }
  const long long expiresIn = std::clamp(reply->expiresIn, -kMaxExpiresIn, kMaxExpiresIn);
  if (expiresIn != 0) token.Expiry = receivedAt + std::chrono::seconds(expiresIn);
  return token;
}

}  // namespace ovmcp::oauth2
