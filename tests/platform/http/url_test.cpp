#include <gtest/gtest.h>

#include "platform/http/url.hpp"

namespace ovmcp::http {
namespace {

TEST(ParseURL, SplitsAnAbsoluteURL) {
  auto u = ParseURL("HTTPS://user:pw@api.example.com:8443/api/assets/v1/a%20b%2Fc?limit=5&q=x+y#frag");
  ASSERT_TRUE(u) << u.error().message();
  EXPECT_EQ(u->scheme, "https");
  EXPECT_EQ(u->host, "api.example.com:8443");
  EXPECT_EQ(u->Hostname(), "api.example.com");
  EXPECT_EQ(u->Port(), "8443");
  EXPECT_EQ(u->path, "/api/assets/v1/a b/c");
  EXPECT_EQ(u->EscapedPath(), "/api/assets/v1/a%20b%2Fc");
  EXPECT_EQ(u->rawQuery, "limit=5&q=x+y");
  EXPECT_EQ(u->fragment, "frag");
  EXPECT_EQ(u->String(), "https://user:pw@api.example.com:8443/api/assets/v1/a%20b%2Fc?limit=5&q=x+y#frag");
  EXPECT_EQ(u->Redacted(), "https://user:***@api.example.com:8443/api/assets/v1/a%20b%2Fc?limit=5&q=x+y#frag");
}

// As Go splits them: the port after the last colon when only digits follow, the brackets of
// an IPv6 literal off the name.
TEST(ParseURL, HostnameAndPortSplitTheHost) {
  const struct {
    const char* in;
    const char* hostname;
    const char* port;
  } cases[] = {
      {"https://[::1]:3000", "::1", "3000"},   {"https://[::1]", "::1", ""},           {"https://::1:80", "::1", "80"},
      {"https://localhost:", "localhost", ""}, {"https://a.example", "a.example", ""},
  };
  for (const auto& c : cases) {
    auto u = ParseURL(c.in);
    ASSERT_TRUE(u) << c.in << ": " << u.error().message();
    EXPECT_EQ(u->Hostname(), c.hostname) << c.in;
    EXPECT_EQ(u->Port(), c.port) << c.in;
  }
}

TEST(ParseURL, KeepsThePathAsWrittenButEscapesWhatMustBe) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://h/api/assets/v1/..", "http://h/api/assets/v1/.."},
      {"http://h/api/x/%7Bid%7D", "http://h/api/x/%7Bid%7D"},
      {"http://h/api/x/{id}", "http://h/api/x/%7Bid%7D"},  // braces are not sent raw
      {"http://h/a$&+:=@;,b", "http://h/a$&+:=@;,b"},
      {"http://[::1]:8080/x", "http://[::1]:8080/x"},
      {"/api/apps/v1?after=abc", "/api/apps/v1?after=abc"},
      {"?after=abc", "?after=abc"},
      {"http://h/x?", "http://h/x?"},
  };
  for (const auto& c : cases) {
    auto u = ParseURL(c.in);
    ASSERT_TRUE(u) << c.in << ": " << u.error().message();
    EXPECT_EQ(u->String(), c.out) << c.in;
  }
}

TEST(ParseURL, NamesWhatIsWrong) {
  struct Case {
    const char* in;
    const char* err;
  } cases[] = {
      {"http://[::1/x", R"(parse "http://[::1/x": missing ']' in host)"},
      {"http://h:80a/x", R"(parse "http://h:80a/x": invalid port ":80a" after host)"},
      {"http://h/%zz", R"(parse "http://h/%zz": invalid URL escape "%zz")"},
      {"http://h/a\nb", R"(parse "http://h/a\nb": net/url: invalid control character in URL)"},
      {"http://a b/", R"(parse "http://a b/": invalid character " " in host name)"},
      {":x", R"(parse ":x": missing protocol scheme)"},
      {"<https://h/x?after=1>; rel=\"next\"",
       R"(parse "<https://h/x?after=1>; rel=\"next\"": first path segment in URL cannot contain colon)"},
  };
  for (const auto& c : cases) {
    auto u = ParseURL(c.in);
    ASSERT_FALSE(u) << c.in;
    EXPECT_EQ(u.error().message(), c.err);
  }
}

TEST(ResolveReference, FollowsTheUsualRules) {
  auto base = ParseURL("http://h:1/api/apps/v1?limit=2");
  ASSERT_TRUE(base);
  struct Case {
    const char* ref;
    const char* out;
  } cases[] = {
      {"/other", "http://h:1/other"}, {"next?x=1", "http://h:1/api/apps/next?x=1"},
      {"../up", "http://h:1/api/up"}, {"//other:2/p", "http://other:2/p"},
      {"https://x/y", "https://x/y"}, {"?after=z", "http://h:1/api/apps/v1?after=z"},
  };
  for (const auto& c : cases) {
    auto ref = ParseURL(c.ref);
    ASSERT_TRUE(ref) << c.ref;
    EXPECT_EQ(ResolveReference(*base, *ref).String(), c.out) << c.ref;
  }
}

TEST(QueryValue, DecodesTheFirstValueAndSkipsBadPairs) {
  EXPECT_EQ(QueryValue("after=a%2Bb+c&after=2", "after"), "a+b c");
  EXPECT_EQ(QueryValue("x;y=1&after=ok", "after"), "ok");
  EXPECT_EQ(QueryValue("after=%zz&after=second", "after"), "second");
  EXPECT_EQ(QueryValue("after", "after"), "");
  EXPECT_FALSE(QueryValue("limit=1", "after"));
}

}  // namespace
}  // namespace ovmcp::http
