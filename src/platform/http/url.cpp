/*
 * Parses, formats and resolves URLs in the manner of Go's net/url. ParseURL splits off the
 * fragment, and parseWithoutFragment takes scheme, query, authority and path in that order, with
 * escape and unescape applying the rules of the part that Mode selects. A URL keeps the decoded
 * path and, when its spelling differs from the default escaping, the raw path too, so EscapedPath
 * and String reproduce what was parsed. ResolveReference merges a reference into a base, with
 * resolvePath removing dot segments, and QueryValue looks one name up in a raw query.
 */
#include "platform/http/url.hpp"

#include <cstdint>
#include <utility>

#include "platform/text/chars.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::http {
namespace {

enum class Mode { Path, Host, UserPassword, QueryComponent, Fragment };

bool isAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The sub-delims of RFC 3986 section 2.2.
bool isSubDelim(unsigned char c) {
  return std::string_view("!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

// Letters and digits are never escaped; any byte not let through below, every byte from 0x80
// included, becomes %XX.
bool shouldEscape(unsigned char c, Mode mode) {
  if (isAlnum(c)) return false;
  // RFC 3986 section 3.2.2 lets a host hold sub-delims; Go's parser also passes ':', the
  // brackets of an IPv6 literal, and '<', '>', '"'.
  if (mode == Mode::Host && (isSubDelim(c) || c == ':' || c == '[' || c == ']' || c == '<' || c == '>' || c == '"')) {
    return false;
  }
  switch (c) {
    case '-':
    case '_':
    case '.':
    case '~':
      return false;
    case '$':
    case '&':
    case '+':
    case ',':
    case '/':
    case ':':
    case ';':
    case '=':
    case '?':
    case '@':
      switch (mode) {
        case Mode::Path:
          // In a path only '?' of these reserved characters is escaped, because it would otherwise
          // start the query.
          return c == '?';
        case Mode::UserPassword:
          return c == '@' || c == '/' || c == '?' || c == ':';
        case Mode::QueryComponent:
          return true;
        case Mode::Fragment:
          return false;
        case Mode::Host:
          break;
      }
      break;
    default:
      break;
  }
  if (mode == Mode::Fragment && (c == '!' || c == '(' || c == ')' || c == '*')) return false;
  return true;
}

std::string escape(std::string_view s, Mode mode) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (!shouldEscape(c, mode)) {
      out += static_cast<char>(c);
    } else if (c == ' ' && mode == Mode::QueryComponent) {
      // Only query components turn a space into '+'; elsewhere it becomes %20.
      out += '+';
    } else {
      out += '%';
      out += text::kUpperHex[c >> 4];
      out += text::kUpperHex[c & 0xF];
    }
  }
  return out;
}

Result<std::string> unescape(std::string_view s, Mode mode) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '%') {
      // Needs two hex digits after '%': "%4" or "%zz" fail, and the message quotes up to three
      // bytes from the '%'.
      if (i + 2 >= s.size() || text::HexValue(s[i + 1]) < 0 || text::HexValue(s[i + 2]) < 0) {
        return Fail("invalid URL escape " + Quote(s.substr(i, 3)));
      }
      // In a host, escapes may only stand for bytes beyond ASCII (RFC 3986 section 3.2.2).
      if (mode == Mode::Host && text::HexValue(s[i + 1]) < 8 && s.substr(i, 3) != "%25") {
        // So "%41" fails here while "%C3" and "%25" pass.
        return Fail("invalid URL escape " + Quote(s.substr(i, 3)));
      }
      out += static_cast<char>(text::HexValue(s[i + 1]) * 16 + text::HexValue(s[i + 2]));
      i += 3;
    } else if (c == '+' && mode == Mode::QueryComponent) {
      out += ' ';
      ++i;
    } else {
      // Raw ASCII in a host must be a character that Host mode lets through, so a space or '/'
      // fails; bytes from 0x80 pass.
      if (mode == Mode::Host && static_cast<unsigned char>(c) < 0x80 && shouldEscape(c, mode)) {
        return Fail("invalid character " + Quote(s.substr(i, 1)) + " in host name");
      }
      out += c;
      ++i;
    }
  }
  return out;
}

// rawPath may hold only characters a path leaves unescaped, plus '%' and the reserved delimiters.
bool validEncoded(std::string_view s) {
  for (unsigned char c : s) {
    if (isSubDelim(c) || c == ':' || c == '@' || c == '[' || c == ']' || c == '%') continue;
    if (shouldEscape(c, Mode::Path)) return false;
  }
  return true;
}

bool containsControl(std::string_view s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

bool validOptionalPort(std::string_view port) {
  if (port.empty()) return true;
  if (port[0] != ':') return false;
  for (char c : port.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "name:port" split at the last ":" when all that follows is digits (possibly none), and the
// brackets of an IPv6 literal removed from the name, as Go's URL.Hostname and URL.Port do.
std::pair<std::string_view, std::string_view> splitHostPort(std::string_view hostPort) {
  std::string_view name = hostPort, port;
  // Example: "[::1]:8080" gives "::1" and "8080", "x.com:" gives "x.com" and an empty port, and
  // "x.com:ab" stays whole as the name.
  if (const auto colon = hostPort.rfind(':');
      colon != std::string_view::npos && validOptionalPort(hostPort.substr(colon))) {
    name = hostPort.substr(0, colon);
    port = hostPort.substr(colon + 1);
  }
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  return {name, port};
}

bool validUserinfo(std::string_view s) {
  for (unsigned char c : s) {
    if (isAlnum(c) || isSubDelim(c)) continue;
    switch (c) {
      case '-':
      case '.':
      case '_':
      case ':':
      case '~':
      case '%':
      case '@':
        continue;
      default:
        if (c >= 0x80) continue;  // letters beyond ASCII are allowed as they are
        return false;
    }
  }
  return true;
}

Result<std::string> parseHost(std::string_view host) {
  if (!host.empty() && host[0] == '[') {
    // The port is looked for only after the last ']', so the colons inside an IPv6 literal are not
    // read as one.
    const auto close = host.rfind(']');
    if (close == std::string_view::npos) return Fail("missing ']' in host");
    const auto colonPort = host.substr(close + 1);
    if (!validOptionalPort(colonPort)) return Fail("invalid port " + Quote(colonPort) + " after host");
  } else if (const auto colon = host.rfind(':'); colon != std::string_view::npos) {
    const auto colonPort = host.substr(colon);
    if (!validOptionalPort(colonPort)) return Fail("invalid port " + Quote(colonPort) + " after host");
  }
  return unescape(host, Mode::Host);
}

// Splits "scheme:rest"; a text without a valid scheme is all rest.
Result<std::pair<std::string, std::string_view>> splitScheme(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      // A digit, '+', '-' or '.' cannot start a scheme, so "1a:b" is taken as having none.
      if (i == 0) return std::pair<std::string, std::string_view>{"", text};
      continue;
    }
    if (c == ':') {
      if (i == 0) return Fail("missing protocol scheme");
      return std::pair<std::string, std::string_view>{text::ToLower(text.substr(0, i)), text.substr(i + 1)};
    }
    // Any other character before a colon, such as '/', means there is no scheme: "/a:b" is all
    // rest.
    break;
  }
  return std::pair<std::string, std::string_view>{"", text};
}

Result<URL> parseWithoutFragment(std::string_view text) {
  if (containsControl(text)) return Fail("net/url: invalid control character in URL");
  URL u;
  if (text == "*") {
    u.path = "*";
    return u;
  }
  auto split = splitScheme(text);
  if (!split) return Fail(split.error());
  u.scheme = split->first;
  std::string_view rest = split->second;

  // A single '?' at the very end sets forceQuery with an empty query, so "x?" formats back with
  // its '?'.
  if (!rest.empty() && rest.back() == '?' && rest.find('?') == rest.size() - 1) {
    u.forceQuery = true;
    rest.remove_suffix(1);
  } else if (const auto q = rest.find('?'); q != std::string_view::npos) {
    u.rawQuery = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }

  if (rest.empty() || rest[0] != '/') {
    if (!u.scheme.empty()) {
      // Text after a scheme that does not start with '/' is opaque, as in "mailto:a@b".
      u.opaque = std::string(rest);
      return u;
    }
    // A colon in the first segment of a relative reference would read as a scheme.
    if (rest.substr(0, rest.find('/')).find(':') != std::string_view::npos) {
      return Fail("first path segment in URL cannot contain colon");
    }
  }

  // Without a scheme a leading "///" stays path instead of being read as an empty authority.
  if ((!u.scheme.empty() || rest.substr(0, 3) != "///") && rest.substr(0, 2) == "//") {
    std::string_view authority = rest.substr(2);
    rest = {};
    if (const auto slash = authority.find('/'); slash != std::string_view::npos) {
      rest = authority.substr(slash);
      authority = authority.substr(0, slash);
    }
    // The last '@' ends the userinfo, so an '@' inside it still parses.
    const auto at = authority.rfind('@');
    auto host = parseHost(at == std::string_view::npos ? authority : authority.substr(at + 1));
    if (!host) return Fail(host.error());
    u.host = std::move(*host);
    if (at != std::string_view::npos) {
      const auto userinfo = authority.substr(0, at);
      if (!validUserinfo(userinfo)) return Fail("net/url: invalid userinfo");
      // The decoded userinfo is only checked; the escaped text is what gets stored.
      if (auto check = unescape(userinfo, Mode::UserPassword); !check) return Fail(check.error());
      u.userinfo = std::string(userinfo);
      u.hasUserinfo = true;
    }
  }
  if (auto set = u.SetEscapedPath(rest); !set) return Fail(set.error());
  return u;
}

std::string resolvePath(std::string_view base, std::string_view ref) {
  std::string full;
  if (ref.empty()) {
    full = base;
  } else if (ref[0] != '/') {
    const auto i = base.rfind('/');
    // A relative ref replaces the last segment of base: "/a/b" and "c" give "/a/c".
    full = std::string(i == std::string_view::npos ? std::string_view() : base.substr(0, i + 1));
    full += ref;
  } else {
    full = ref;
  }
  if (full.empty()) return "";

  std::string dst = "/";
  bool first = true;
  std::string_view remaining = full;
  std::string_view elem;
  bool found = true;
  while (found) {
    const auto slash = remaining.find('/');
    found = slash != std::string_view::npos;
    elem = found ? remaining.substr(0, slash) : remaining;
    remaining = found ? remaining.substr(slash + 1) : std::string_view();
    if (elem == ".") {
      first = false;
      continue;
    }
    if (elem == "..") {
      const std::string str = dst.substr(1);
      const auto index = str.rfind('/');
      dst = "/";
      if (index == std::string::npos) {
        first = true;
      } else {
        dst += str.substr(0, index);
      }
    } else {
      if (!first) dst += '/';
      dst += elem;
      first = false;
    }
  }
  // A path ending in "." or ".." names a directory and keeps a trailing slash: "/a/b/.." gives
  // "/a/".
  if (elem == "." || elem == "..") dst += '/';
  // Trace for "/a/b/../d": the empty first segment leaves dst "/", then "//a" and "//a/b", ".."
  // cuts back to "//a", then "//a/d"; this erase drops the doubled slash, giving "/a/d".
  if (dst.size() > 1 && dst[1] == '/') dst.erase(0, 1);
  return dst;
}

}  // namespace

Result<void> URL::SetEscapedPath(std::string_view escaped) {
  auto decoded = unescape(escaped, Mode::Path);
  if (!decoded) return Fail(decoded.error());
  path = std::move(*decoded);
  // rawPath stays empty when default escaping reproduces the text; "/a%2Fb" decodes to "/a/b",
  // which escapes back differently, so the original is kept.
  rawPath = escape(path, Mode::Path) == escaped ? std::string() : std::string(escaped);
  return {};
}

std::string URL::EscapedPath() const {
  // rawPath is used only while it is well formed and still decodes to path, so a path set directly
  // makes a stale rawPath be ignored.
  if (!rawPath.empty() && validEncoded(rawPath)) {
    if (auto p = unescape(rawPath, Mode::Path); p && *p == path) return rawPath;
  }
  if (path == "*") return "*";
  return escape(path, Mode::Path);
}

namespace {

std::string format(const URL& u, std::string_view userinfo) {
  std::string out;
  if (!u.scheme.empty()) {
    out += u.scheme;
    out += ':';
  }
  if (!u.opaque.empty()) {
    out += u.opaque;
  } else {
    if (!u.scheme.empty() || !u.host.empty() || u.hasUserinfo) {
      // The "//" is written only when an authority or a path follows; a scheme with nothing else,
      // as in "http:", gets none.
      if (!u.host.empty() || !u.path.empty() || u.hasUserinfo) out += "//";
      if (u.hasUserinfo) {
        out += userinfo;
        out += '@';
      }
      out += escape(u.host, Mode::Host);
    }
    const std::string path = u.EscapedPath();
    // A rootless path after a host gets a '/' so it does not run into the host name.
    if (!path.empty() && path[0] != '/' && !u.host.empty()) out += '/';
    // With nothing in front, a colon in the first segment would read as a scheme, so path "a:b" is
    // written as "./a:b".
    if (out.empty() && path.substr(0, path.find('/')).find(':') != std::string::npos) out += "./";
    out += path;
  }
  if (u.forceQuery || !u.rawQuery.empty()) {
    out += '?';
    out += u.rawQuery;
  }
  if (!u.fragment.empty()) {
    out += '#';
    out += escape(u.fragment, Mode::Fragment);
  }
  return out;
}

}  // namespace

std::string URL::String() const { return format(*this, userinfo); }

std::string URL::Redacted() const {
  const auto colon = userinfo.find(':');
  // Only a password is masked: "user:pass" shows as "user:***", and userinfo without ':' is shown
  // unchanged.
  if (!hasUserinfo || colon == std::string::npos) return String();
  return format(*this, userinfo.substr(0, colon + 1) + "***");
}

std::string URL::Hostname() const { return std::string(splitHostPort(host).first); }

std::string URL::Port() const { return std::string(splitHostPort(host).second); }

Result<URL> ParseURL(std::string_view text) {
  const auto hash = text.find('#');
  const std::string_view main = text.substr(0, hash);
  auto u = parseWithoutFragment(main);
  // Errors are prefixed with "parse", the quoted text and the cause.
  if (!u) return Fail("parse " + Quote(main) + ": " + u.error().message());
  if (hash != std::string_view::npos) {
    auto frag = unescape(text.substr(hash + 1), Mode::Fragment);
    if (!frag) return Fail("parse " + Quote(text) + ": " + frag.error().message());
    u->fragment = std::move(*frag);
  }
  return u;
}

URL ResolveReference(const URL& base, const URL& ref) {
  URL url = ref;
  if (ref.scheme.empty()) url.scheme = base.scheme;
  // A reference with its own scheme, host or userinfo keeps its authority and only has dot
  // segments removed from its path.
  if (!ref.scheme.empty() || !ref.host.empty() || ref.hasUserinfo) {
    (void)url.SetEscapedPath(resolvePath(ref.EscapedPath(), ""));
    return url;
  }
  // An opaque reference keeps its opaque part and drops every authority and path field copied from
  // ref.
  if (!ref.opaque.empty()) {
    url.userinfo.clear();
    url.hasUserinfo = false;
    url.host.clear();
    url.path.clear();
    url.rawPath.clear();
    return url;
  }
  // An empty reference such as "" or "#f" keeps the base query, and the base fragment too when it
  // has none of its own.
  if (ref.path.empty() && !ref.forceQuery && ref.rawQuery.empty()) {
    url.rawQuery = base.rawQuery;
    if (ref.fragment.empty()) url.fragment = base.fragment;
  }
  url.host = base.host;
  url.userinfo = base.userinfo;
  url.hasUserinfo = base.hasUserinfo;
  (void)url.SetEscapedPath(resolvePath(base.EscapedPath(), ref.EscapedPath()));
  return url;
}

std::optional<std::string> QueryValue(std::string_view rawQuery, std::string_view name) {
  while (!rawQuery.empty()) {
    const auto amp = rawQuery.find('&');
    std::string_view pair = rawQuery.substr(0, amp);
    rawQuery = amp == std::string_view::npos ? std::string_view() : rawQuery.substr(amp + 1);
    // Pairs containing ';' are skipped, as are pairs whose key or value fails to decode.
    if (pair.empty() || pair.find(';') != std::string_view::npos) continue;
    const auto eq = pair.find('=');
    auto key = unescape(pair.substr(0, eq), Mode::QueryComponent);
    if (!key) continue;
    auto value =
        unescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), Mode::QueryComponent);
    if (!value) continue;
    // The first match wins: "a+b=c%20d" matches name "a b" with value "c d", and "flag" without
    // '=' gives an empty value.
    if (*key == name) return std::move(*value);
  }
  return std::nullopt;
}

}  // namespace ovmcp::http
