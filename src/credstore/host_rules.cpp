#include <algorithm>

#include "build_config.hpp"
#include "credstore/credentials.hpp"
#include "platform/http/ip.hpp"
#include "platform/http/url.hpp"
#include "platform/text/chars.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::credstore {
namespace {

bool isProductionHost(std::string_view name) {
  return std::find(build::kProductionHosts.begin(), build::kProductionHosts.end(), name) !=
         build::kProductionHosts.end();
}

std::string joinHostPort(const std::string& name, const std::string& port) {
  // A name containing ':' is an IPv6 literal, so it gets its brackets back. For example, "::1"
  // with port "8080" gives "[::1]:8080".
  std::string out = name.find(':') != std::string::npos ? "[" + name + "]" : name;
  if (!port.empty()) out += ":" + port;
  return out;
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  const auto ip = http::ParseIP(host);
  return ip && http::IsLoopback(*ip);
}

Result<std::string> NormalizeHost(std::string_view host, bool allowLocalHTTP) {
  // The input is quoted once here and used in every message, so the user sees exactly what they
  // gave.
  const std::string q = Quote(host);

  // Parse.
  const auto trimmed = text::TrimSpace(host);
  if (trimmed.empty()) return Fail("host is required");
  const bool ownScheme = trimmed.find("://") != std::string_view::npos;
  const std::string text = ownScheme ? std::string(trimmed) : "https://" + std::string(trimmed);
  auto url = http::ParseURL(text);
  if (!url) return Wrap("invalid host " + q + ": ", url.error());
  // Any scheme other than https or http is rejected before the host parts are looked at.
  if (url->scheme != "https" && url->scheme != "http") return Fail("host " + q + " must use https");

  // Check the parts.
  if (url->hasUserinfo) return Fail("host " + q + " must not include user info");
  // Without the brackets of an IPv6 literal.
  std::string name = url->Hostname();
  const std::string port = url->Port();
  if (name.empty()) return Fail("host is required");
  if (!url->path.empty()) return Fail("host " + q + " must not include a path");
  if (!url->rawQuery.empty()) return Fail("host " + q + " must not include a query string");
  if (!url->fragment.empty()) return Fail("host " + q + " must not include a fragment");
  // Lower-casing comes before the production lookup, so a host typed in upper case still matches
  // its lower-case entry.
  name = text::ToLower(name);

  if (isProductionHost(name)) {
    if (!port.empty()) return Fail("production host " + q + " must not include a port");
    if (url->scheme == "http") return Fail("production host " + q + " must use https");
    return name;
  }
  // Without the opt-in, only production hosts pass, whatever their scheme.
  if (!allowLocalHTTP) {
    return Fail("host " + q + " is not an allowed production host (expected one of: " + ProductionHostList() + ")");
  }
  if (!isLoopbackHost(name)) return Fail("local HTTP host " + q + " must be localhost or loopback");
  // Text without a scheme of its own counts as HTTP here.
  if (ownScheme && url->scheme != "http") return Fail("local development host " + q + " must use http");
  return "http://" + joinHostPort(name, port);
}

Result<Credentials> NormalizeCredentials(const Credentials& record, bool allowLocalHTTP) {
  auto host = NormalizeHost(record.Host, allowLocalHTTP);
  if (!host) return Fail(host.error());
  Credentials out = record;
  out.Host = *host;
  out.AllowLocalHTTP = out.Host.starts_with("http://");
  return out;
}

Result<std::string> Credentials::BaseURL() const {
  auto host = NormalizeHost(Host, AllowLocalHTTP);
  // Normalising again with the stored flag means a host that no longer passes the rules fails here
  // instead of yielding a URL.
  if (!host) return host;
  if (host->starts_with("http://")) return host;
  return "https://" + *host;
}

std::vector<std::string> ProductionHosts() { return {build::kProductionHosts.begin(), build::kProductionHosts.end()}; }

std::string ProductionHostList() {
  std::string out;
  for (const auto h : build::kProductionHosts) {
    if (!out.empty()) out += ", ";
    out += h;
  }
  return out;
}

bool isLegacyLocalHTTPHost(std::string_view host) {
  const auto normalized = NormalizeHost(host, true);
  return normalized && normalized->starts_with("http://");
}

}  // namespace ovmcp::credstore
