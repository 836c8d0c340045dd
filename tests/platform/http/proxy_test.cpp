#include <gtest/gtest.h>

#include "platform/http/proxy.hpp"

namespace ovmcp::http {
namespace {

std::optional<std::string> proxyFor(const ProxySettings& s, const char* url) {
  auto u = ParseURL(url);
  EXPECT_TRUE(u) << url;
  return s.For(*u);
}

TEST(ProxySettings, PicksTheProxyByScheme) {
  ProxySettings s;
  s.httpProxy = "proxy.example.com:3128";
  s.httpsProxy = "http://secure-proxy.example.com:8080";
  EXPECT_EQ(proxyFor(s, "http://api.example.com/x"), "http://proxy.example.com:3128");
  EXPECT_EQ(proxyFor(s, "https://api.example.com/x"), "http://secure-proxy.example.com:8080");
}

TEST(ProxySettings, NeverProxiesLoopback) {
  ProxySettings s;
  s.httpProxy = s.httpsProxy = "http://proxy:1";
  for (const char* url : {"http://127.0.0.1:8080/", "http://127.9.9.9/", "http://[::1]:80/", "https://localhost/",
                          "http://LOCALHOST:1/"}) {
    EXPECT_FALSE(proxyFor(s, url)) << url;
  }
}

TEST(ProxySettings, HonoursNoProxy) {
  ProxySettings s;
  s.httpProxy = s.httpsProxy = "http://proxy:1";
  s.noProxy = " example.com , .internal.test, *.wild.test, 192.0.2.7, 198.51.100.0/24, exact.test:8443";
  struct Case {
    const char* url;
    bool proxied;
  } cases[] = {
      {"https://example.com/", false},     {"https://api.example.com/", false}, {"https://notexample.com/", true},
      {"https://a.internal.test/", false}, {"https://internal.test/", true},    {"https://x.wild.test/", false},
      {"http://192.0.2.7/", false},        {"http://192.0.2.8/", true},         {"http://198.51.100.200:81/", false},
      {"https://exact.test:8443/", false}, {"https://exact.test/", true},       {"https://API.EXAMPLE.COM/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(proxyFor(s, c.url).has_value(), c.proxied) << c.url;
  s.noProxy = "*";
  EXPECT_FALSE(proxyFor(s, "https://anything.test/"));
}

TEST(ProxySettings, IgnoresTheHTTPProxyUnderCGI) {
  ProxySettings s;
  s.httpProxy = "http://proxy:1";
  s.cgi = true;
  EXPECT_FALSE(proxyFor(s, "http://api.example.com/"));
}

}  // namespace
}  // namespace ovmcp::http
