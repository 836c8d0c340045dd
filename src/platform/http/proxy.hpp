#pragma once
// Which proxy a request goes through, from HTTPS_PROXY, HTTP_PROXY and NO_PROXY (upper case
// first, then the lower-case forms). Loopback hosts never go through a proxy.
#include <optional>
#include <string>

#include "platform/http/url.hpp"

namespace ovmcp::http {

struct ProxySettings {
  std::string httpProxy;   // for http URLs
  std::string httpsProxy;  // for https URLs
  std::string noProxy;     // comma-separated hosts, domains (".x.com", "*.x.com"), IPs, CIDRs, "*"
  // Set under CGI (REQUEST_METHOD in the environment), where HTTP_PROXY may come from a
  // request header: then no proxy is used for http URLs.
  bool cgi = false;

  static ProxySettings FromEnvironment();

  // The proxy URL for a request ("http://" is assumed when it names no scheme), or nothing.
  std::optional<std::string> For(const URL& target) const;
};

}  // namespace ovmcp::http
