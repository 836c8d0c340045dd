/*
 * Chooses the proxy URL for a target from settings read from the environment. For picks the
 * setting by scheme and bypasses localhost and loopback addresses. It then checks each NO_PROXY
 * entry through exempt, which handles "*", CIDR ranges, IP literals and host or domain suffixes,
 * each optionally limited to one port.
 */
#include "platform/http/proxy.hpp"

#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/http/ip.hpp"
#include "platform/text/chars.hpp"

namespace ovmcp::http {
namespace {

std::string getenvAny(const char* upper, const char* lower) {
  for (const char* name : {upper, lower}) {
    // Upper-case name first; an empty value counts as unset, so a blank HTTPS_PROXY falls through
    // to https_proxy.
    if (const char* v = std::getenv(name); v != nullptr && *v != '\0') return v;
  }
  return "";
}

bool prefixMatch(const IP& a, const IP& b, int bits) {
  for (int i = 0; i < 16 && bits > 0; ++i, bits -= 8) {
    const int take = bits >= 8 ? 8 : bits;
    // Compares whole bytes, then the top bits of a last partial byte: bits 20 checks bytes 0 and 1
    // fully and the high four bits of byte 2.
    const unsigned char mask = static_cast<unsigned char>(0xff << (8 - take));
    if ((a[i] & mask) != (b[i] & mask)) return false;
  }
  return true;
}

// Splits "host:port" and "[v6]:port"; false when there is no port.
bool splitHostPort(std::string_view s, std::string& host, std::string& port) {
  if (!s.empty() && s[0] == '[') {
    const auto close = s.find(']');
    if (close == std::string_view::npos || close + 1 >= s.size() || s[close + 1] != ':') return false;
    host = s.substr(1, close - 1);
    port = s.substr(close + 2);
    return true;
  }
  const auto colon = s.rfind(':');
  // More than one colon without brackets means a bare IPv6 address, which is read as having no
  // port.
  if (colon == std::string_view::npos || s.find(':') != colon) return false;
  host = s.substr(0, colon);
  port = s.substr(colon + 1);
  return true;
}

bool hasSuffixFold(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && text::ToLower(s.substr(s.size() - suffix.size())) == suffix;
}

// True when NO_PROXY exempts host (lower case, no brackets) on port.
bool exempt(std::string_view noProxy, const std::string& host, const std::string& port, const std::optional<IP>& ip) {
  while (!noProxy.empty()) {
    const auto comma = noProxy.find(',');
    std::string entry = text::ToLower(text::TrimASCII(noProxy.substr(0, comma)));
    noProxy = comma == std::string_view::npos ? std::string_view() : noProxy.substr(comma + 1);
    if (entry.empty()) continue;
    if (entry == "*") return true;

    if (const auto slash = entry.find('/'); slash != std::string::npos) {
      const auto net = ParseIP(std::string_view(entry).substr(0, slash));
      const std::string bitsText = entry.substr(slash + 1);
      if (!net || bitsText.empty() || bitsText.find_first_not_of("0123456789") != std::string::npos) continue;
      int bits = std::atoi(bitsText.c_str());
      const bool v4 = entry.find(':') == std::string::npos;
      if ((v4 && bits > 32) || bits > 128) continue;
      if (v4) bits += 96;
      if (ip && prefixMatch(*ip, *net, bits)) return true;
      continue;
    }

    std::string entryHost, entryPort;
    if (!splitHostPort(entry, entryHost, entryPort)) {
      entryHost = entry;
      entryPort.clear();
    } else if (entryHost.empty()) {
      // An entry like ":8080" names no host and is skipped.
      continue;
    }
    if (const auto entryIP = ParseIP(entryHost)) {
      if (ip && *ip == *entryIP && (entryPort.empty() || entryPort == port)) return true;
      continue;
    }
    if (entryHost.empty()) continue;
    // "*.x.com" becomes ".x.com", which matches subdomains only; a plain "x.com" also gets a
    // leading dot but still matches x.com itself through matchHost.
    if (entryHost.rfind("*.", 0) == 0) entryHost.erase(0, 1);
    bool matchHost = false;
    if (entryHost[0] != '.') {
      matchHost = true;
      entryHost.insert(0, ".");
    }
    if (hasSuffixFold(host, entryHost) || (matchHost && host == std::string_view(entryHost).substr(1))) {
      // Ports compare as text; For has already given the target port its scheme default.
      if (entryPort.empty() || entryPort == port) return true;
    }
  }
  return false;
}

}  // namespace

ProxySettings ProxySettings::FromEnvironment() {
  ProxySettings s;
  s.httpProxy = getenvAny("HTTP_PROXY", "http_proxy");
  s.httpsProxy = getenvAny("HTTPS_PROXY", "https_proxy");
  s.noProxy = getenvAny("NO_PROXY", "no_proxy");
  const char* cgi = std::getenv("REQUEST_METHOD");
  s.cgi = cgi != nullptr && *cgi != '\0';
  return s;
}

std::optional<std::string> ProxySettings::For(const URL& target) const {
  std::string proxy;
  if (target.scheme == "https") {
    proxy = httpsProxy;
  } else if (target.scheme == "http") {
    // Under CGI http URLs get no proxy at all; schemes other than http and https leave proxy empty
    // and also get none.
    if (cgi) return std::nullopt;
    proxy = httpProxy;
  }
  if (proxy.empty()) return std::nullopt;

  const std::string host = text::ToLower(target.Hostname());
  std::string port = target.Port();
  if (port.empty()) port = target.scheme == "https" ? "443" : "80";
  if (host == "localhost") return std::nullopt;
  const auto ip = ParseIP(host);
  if (ip && IsLoopback(*ip)) return std::nullopt;
  if (exempt(noProxy, host, port, ip)) return std::nullopt;

  if (proxy.find("://") == std::string::npos) proxy.insert(0, "http://");
  return proxy;
}

}  // namespace ovmcp::http
