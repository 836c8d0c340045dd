#pragma once
// URLs as the HTTP client and the gateway see them: parsing with the usual leniency of web
// clients (a relative reference is fine, the path keeps its escaped form), the escaped text
// form that goes on the wire, reference resolution for redirects and query decoding.
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/error.hpp"

namespace ovmcp::http {

struct URL {
  std::string scheme;    // lower case; empty for a relative reference
  std::string opaque;    // the rest of "scheme:rest" when rest does not start with "/"
  std::string userinfo;  // escaped, without the "@"; see hasUserinfo
  bool hasUserinfo = false;
  std::string host;         // "host" or "host:port", IPv6 literals in brackets
  std::string path;         // decoded
  std::string rawPath;      // the escaped path as written, when it differs from the default escaping
  bool forceQuery = false;  // a "?" with nothing after it
  std::string rawQuery;     // without the "?", still escaped
  std::string fragment;     // decoded

  // The path as it goes on the wire: rawPath when it is a valid escaping of path, otherwise
  // path escaped with the default rules.
  std::string EscapedPath() const;
  // The whole URL in its escaped text form.
  std::string String() const;
  // String() with a password in the userinfo replaced by "***", for error messages.
  std::string Redacted() const;
  // The host without port and brackets, and the port ("" when none is written).
  std::string Hostname() const;
  std::string Port() const;

  // Replaces the path; `escaped` is taken as the wire form and decoded. Fails on a bad escape.
  Result<void> SetEscapedPath(std::string_view escaped);
};

// Parses an absolute URL or a relative reference. Errors read `parse "text": cause`.
Result<URL> ParseURL(std::string_view text);

// The reference resolved against base (RFC 3986 section 5.2, dot segments removed).
URL ResolveReference(const URL& base, const URL& ref);

// The first value of a query parameter, decoded as a form field ("+" is a space). Pairs that
// do not decode, or that hold a ";", are skipped.
std::optional<std::string> QueryValue(std::string_view rawQuery, std::string_view name);

}  // namespace ovmcp::http
