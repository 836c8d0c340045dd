/*
 * Splits URL text into the parts of HostURL and checks the host it names. parseParts cuts in a
 * fixed order: the fragment at the first "#", the scheme up to the first ":", the query at the
 * first "?", and then, only when "//" follows the scheme, an authority up to the next "/". The
 * authority loses its user info, and checkHost vets what remains. parseURL prefixes any failure
 * with the quoted input, and splitHostPort later separates such a host into name and port.
 */
#include "credstore/host_url.hpp"

#include "platform/text/quote.hpp"

namespace ovmcp::credstore {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view s) {
  for (char c : s) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// Characters a host may hold besides letters, digits and bytes beyond ASCII.
bool hostPunctuation(char c) {
  switch (c) {
    case '-': case '.': case '_': case '~': case '!': case '$': case '&': case '\'': case '(':
    case ')': case '*': case '+': case ',': case ';': case '=': case ':': case '[': case ']':
      return true;
    default:
      return false;
  }
}

// A bracketed host has only what follows "]" checked, and the text inside the brackets is not
// examined. Otherwise the part after the last ":" must be digits, so "example.com:8o" fails with
// port ":8o". An empty port passes in both forms, because allDigits("") is true.
Result<void> checkHost(std::string_view host) {
  if (!host.empty() && host.front() == '[') {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return Fail("missing ']' in host");
    const auto rest = host.substr(close + 1);
    // When rest is just ":", rest.substr(1) is empty and the check passes.
    if (!rest.empty() && (rest.front() != ':' || !allDigits(rest.substr(1)))) {
      return Fail("invalid port " + quote(rest) + " after host");
    }
    return {};
  }
  const auto colon = host.rfind(':');
  if (colon != std::string_view::npos && !allDigits(host.substr(colon + 1))) {
    return Fail("invalid port " + quote(host.substr(colon)) + " after host");
  }
  for (char c : host) {
    // Bytes of 0x80 and above pass unexamined, so a host written in UTF-8 is accepted as it
    // stands.
    if (static_cast<unsigned char>(c) >= 0x80 || isAlpha(c) || isDigit(c) || hostPunctuation(c)) continue;
    return Fail("invalid character " + quote(std::string(1, c)) + " in host name");
  }
  return {};
}

Result<HostURL> parseParts(std::string_view s) {
  // Control characters are rejected anywhere in the text, fragment and query included, before
  // anything is split off.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return Fail("invalid control character in URL");
  }
  HostURL u;
  if (const auto hash = s.find('#'); hash != std::string_view::npos) {
    u.fragment = s.substr(hash + 1);
    s = s.substr(0, hash);
  }
  const auto colon = s.find(':');
  // A colon at index 0 means an empty scheme, as in ":x", and is treated like a missing one.
  if (colon == 0 || colon == std::string_view::npos) return Fail("missing protocol scheme");
  const auto scheme = s.substr(0, colon);
  // scheme is never empty here because colon > 0, so front() is valid.
  if (!isAlpha(scheme.front())) return Fail("invalid URL scheme");
  for (char c : scheme) {
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return Fail("invalid URL scheme");
    u.scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  s = s.substr(colon + 1);
  if (const auto q = s.find('?'); q != std::string_view::npos) {
    u.query = s.substr(q + 1);
    s = s.substr(0, q);
  }
  if (s.starts_with("//")) {
    s = s.substr(2);
    const auto slash = s.find('/');
    auto authority = s.substr(0, slash);
    u.path = slash == std::string_view::npos ? std::string() : std::string(s.substr(slash));
    // The last "@" is used, so in "a@b@host" the user info is "a@b" and the host is "host".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
      u.hasUserInfo = true;
      authority = authority.substr(at + 1);
    }
    if (auto ok = checkHost(authority); !ok) return Fail(ok.error());
    u.host = authority;
  } else {
    // A URL such as "mailto:x@y" keeps an empty host and hasUserInfo false.
    u.path = s;  // no authority: nothing names a host
  }
  return u;
}

}  // namespace

Result<HostURL> parseURL(std::string_view text) {
  auto parsed = parseParts(text);
  if (!parsed) return Fail("parse " + quote(text) + ": " + parsed.error().message());
  return parsed;
}

void splitHostPort(std::string_view hostPort, std::string& name, std::string& port) {
  name = hostPort;
  port.clear();
  if (const auto colon = hostPort.rfind(':');
      colon != std::string_view::npos && allDigits(hostPort.substr(colon + 1))) {
    name = hostPort.substr(0, colon);
    port = hostPort.substr(colon + 1);
  }
  // Brackets are removed only after the port is split off: "[::1]:8080" gives name "::1" and port
  // "8080", and "host:" gives name "host" and port "".
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
}

}  // namespace ovmcp::credstore
