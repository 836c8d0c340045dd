#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/oauth2/token.hpp"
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
    std::string text = "oauth2: " + quote(e.code);
    if (!e.description.empty()) text += " " + quote(e.description);
    if (!e.uri.empty()) text += " " + quote(e.uri);
    return Error(std::move(text));
  }
  std::string line = statusText.empty() ? std::to_string(status) : std::string(statusText);
  return Error("oauth2: cannot fetch token: " + line + "\nResponse: " + std::string(body));
}

std::string mediaType(std::string_view contentType) {
  auto type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  std::string out(type);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A decimal integer with an optional sign; nothing else.
std::optional<long long> parseInteger(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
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
    if (!percent::formDecode(pair.substr(0, eq), key) ||
        (eq != std::string_view::npos && !percent::formDecode(pair.substr(eq + 1), value))) {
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

// expires_in of a JSON reply: a whole number, or a string holding one. Anything else fails
// the reply, as a malformed member would.
Result<long long> jsonExpiresIn(const json::Value& v) {
  if (v.is_null()) return 0;
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX)) {
      return Fail("expires_in is out of range");
    }
    return v.get<long long>();
  }
  if (v.is_string()) {
    if (auto n = parseInteger(v.get<std::string>()); n && v.get<std::string>().front() != '+') return *n;
  }
  return Fail("expires_in is not a whole number of seconds");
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
  if (!form) return std::unexpected(form.error());
  // An unreadable lifetime counts as none, as form replies carry no types.
  const long long expiresIn = parseInteger(member(*form, "expires_in")).value_or(0);
  return Reply{std::move(*form), expiresIn};
}

Result<Reply> readJSONReply(std::string_view body) {
  auto parsed = json::parse(body);
  if (!parsed) return std::unexpected(parsed.error());
  if (parsed->is_null()) return Reply{json::Value::object(), 0};
  if (!parsed->is_object()) return Fail("the reply is not a JSON object");
  if (auto ok = checkStringMembers(*parsed); !ok) return std::unexpected(ok.error());
  long long expiresIn = 0;
  if (const auto it = parsed->find("expires_in"); it != parsed->end()) {
    auto lifetime = jsonExpiresIn(*it);
    if (!lifetime) return std::unexpected(lifetime.error());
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
  const long long expiresIn = std::clamp(reply->expiresIn, -kMaxExpiresIn, kMaxExpiresIn);
  if (expiresIn != 0) token.Expiry = receivedAt + std::chrono::seconds(expiresIn);
  return token;
}

}  // namespace ovmcp::oauth2
