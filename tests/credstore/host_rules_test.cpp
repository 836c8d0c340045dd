#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "credstore/credentials.hpp"

namespace ovmcp::credstore {
namespace {

const std::string P = ProductionHosts()[0];
// The joined production host list, as it appears inside "expected one of" messages.
const std::string kAllHosts = ProductionHostList();

std::string upper(std::string s) {
  // The cast to unsigned char is needed because std::toupper on a negative char value is
  // undefined.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct HostCase {
  std::string host;
  // The opt-in that lets loopback development hosts through over plain HTTP.
  bool allowLocal;
  std::string want;  // the normalised host, or "error: " + message
};

// gtest calls this to describe a failing parameter; it prints only the input and the flag.
void PrintTo(const HostCase& c, std::ostream* os) { *os << '"' << c.host << "\" allowLocal=" << c.allowLocal; }

class NormalizeHostTable : public testing::TestWithParam<HostCase> {};

TEST_P(NormalizeHostTable, GivesTheNormalisedHostOrItsMessage) {
  const auto& c = GetParam();
  const auto got = NormalizeHost(c.host, c.allowLocal);
  // Success and failure fold into one string, so each table row is a single comparison.
  EXPECT_EQ(got ? *got : "error: " + got.error().message(), c.want) << "host " << c.host;
}

INSTANTIATE_TEST_SUITE_P(
    HostRules, NormalizeHostTable,
    testing::Values(
        // Nothing that names a host.
        HostCase{"", false, "error: host is required"}, HostCase{" \t\n", true, "error: host is required"},
        HostCase{"https://", false, "error: host is required"},
        HostCase{"https://:8080", true, "error: host is required"},
        // Production hosts in every accepted spelling.
        HostCase{P, false, P}, HostCase{upper(P), false, P}, HostCase{"  " + P + "\t", false, P},
        HostCase{"https://" + upper(P), false, P}, HostCase{P + ":", false, P}, HostCase{P + "?", false, P},
        HostCase{P + "#", false, P}, HostCase{"\u00a0" + P + "\u3000", false, P},
        // Production hosts with something that does not belong.
        HostCase{P + "/", false, "error: host \"" + P + "/\" must not include a path"},
        HostCase{P + "/api", false, "error: host \"" + P + "/api\" must not include a path"},
        HostCase{P + ":443", false, "error: production host \"" + P + ":443\" must not include a port"},
        HostCase{"http://" + P, false, "error: production host \"http://" + P + "\" must use https"},
        HostCase{"http://" + P + ":80", false,
                 "error: production host \"http://" + P + ":80\" must not include a port"},
        HostCase{"user:pw@" + P + ":443/x", false,
                 "error: host \"user:pw@" + P + ":443/x\" must not include user info"},
        HostCase{"@" + P, false, "error: host \"@" + P + "\" must not include user info"},
        HostCase{P + "?a=1", false, "error: host \"" + P + "?a=1\" must not include a query string"},
        HostCase{P + "#top", false, "error: host \"" + P + "#top\" must not include a fragment"},
        HostCase{"ftp://" + P, false, "error: host \"ftp://" + P + "\" must use https"}, HostCase{P + " ", true, P},
        HostCase{"https://" + P + ":443", true,
                 "error: production host \"https://" + P + ":443\" must not include a port"},
        HostCase{"http://" + P, true, "error: production host \"http://" + P + "\" must use https"},
        // What the URL parser refuses, quoted with the caller's text.
        HostCase{"exa mple.com", false,
                 "error: invalid host \"exa mple.com\": parse \"https://exa mple.com\": invalid character \" \" in "
                 "host name"},
        HostCase{"localhost:http", true,
                 "error: invalid host \"localhost:http\": parse \"https://localhost:http\": invalid port \":http\" "
                 "after host"},
        HostCase{"://x", false, "error: invalid host \"://x\": parse \"://x\": missing protocol scheme"},
        HostCase{"[::1", true, "error: invalid host \"[::1\": parse \"https://[::1\": missing ']' in host"},
        HostCase{
            "a\x01"
            "b",
            true,
            "error: invalid host \"a\\x01b\": parse \"https://a\\x01b\": net/url: invalid control character in URL"},
        // Local development hosts.
        HostCase{
            "localhost:8080", false,
            "error: host \"localhost:8080\" is not an allowed production host (expected one of: " + kAllHosts + ")"},
        HostCase{"localhost:8080", true, "http://localhost:8080"},
        HostCase{"HTTP://LocalHost", true, "http://localhost"}, HostCase{"[::1]:3000", true, "http://[::1]:3000"},
        HostCase{"[::1]", true, "http://[::1]"}, HostCase{"::1:8080", true, "http://[::1]:8080"},
        HostCase{"127.1.2.3", true, "http://127.1.2.3"},
        HostCase{"[::ffff:127.0.0.1]", true, "http://[::ffff:127.0.0.1]"},
        HostCase{"https://localhost", true, "error: local development host \"https://localhost\" must use http"},
        HostCase{"ftp://localhost", true, "error: host \"ftp://localhost\" must use https"},
        HostCase{"192.168.0.10", true, "error: local HTTP host \"192.168.0.10\" must be localhost or loopback"},
        HostCase{"localhost.", true, "error: local HTTP host \"localhost.\" must be localhost or loopback"},
        HostCase{"0.0.0.0", true, "error: local HTTP host \"0.0.0.0\" must be localhost or loopback"},
        HostCase{"127.000.0.1", true, "error: local HTTP host \"127.000.0.1\" must be localhost or loopback"},
        HostCase{"[fe80::1%25eth0]", true, "error: local HTTP host \"[fe80::1%25eth0]\" must be localhost or loopback"},
        // Without brackets the last ":digits" is read as the port, leaving "::" (not loopback).
        HostCase{"::1", true, "error: local HTTP host \"::1\" must be localhost or loopback"}));

// Only lowercase localhost without a trailing dot, four-part decimal 127/8 addresses, and IPv6
// loopback are accepted. IPv6 loopback may be spelled as ::1, in full, or as IPv4-mapped 127/8 in
// dotted or hex form. Zones, short or overlong forms and malformed IPv6 are refused.
TEST(LoopbackHost, AcceptsOnlyLocalhostAndLoopbackLiterals) {
  for (const char* yes :
       {"localhost", "127.0.0.1", "127.255.255.254", "::1", "0:0:0:0:0:0:0:1", "::ffff:127.0.0.2", "::ffff:7f00:1"}) {
    EXPECT_TRUE(isLoopbackHost(yes)) << yes;
  }
  for (const char* no : {"localhost.", "LOCALHOST", "0.0.0.0", "128.0.0.1", "::", "::2", "1::1", "127.0.0",
                         "127.0.0.1.1", "127.0.0.256", "::1%lo", "fe80::1", "1:2:3:4:5:6:7:8:9", "1::2::3", ":::1"}) {
    EXPECT_FALSE(isLoopbackHost(no)) << no;
  }
}

// The host is normalised and AllowLocalHTTP is recomputed from it: false for the production host,
// true for the local one. Surrounding spaces in the id and secret stay.
TEST(NormalizeCredentials, SetsTheOptInFromTheHostAndLeavesIdAndSecretAlone) {
  const Credentials in{" id ", " secret ", "https://" + upper(P), true};
  const auto out = NormalizeCredentials(in, true);
  ASSERT_TRUE(out) << out.error().message();
  EXPECT_EQ(*out, (Credentials{" id ", " secret ", P, false}));

  const auto local = NormalizeCredentials({"id", "s", "localhost:8080", false}, true);
  ASSERT_TRUE(local);
  EXPECT_EQ(local->Host, "http://localhost:8080");
  EXPECT_TRUE(local->AllowLocalHTTP);

  // The record's own flag plays no part.
  const auto refused = NormalizeCredentials({"id", "s", "localhost:8080", true}, false);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().message().find("is not an allowed production host") != std::string::npos);
}

TEST(BaseURL, HasTheSchemeAndNoTrailingSlash) {
  EXPECT_EQ((Credentials{"i", "s", " HTTPS://" + upper(P), false}).BaseURL().value(), "https://" + P);
  EXPECT_EQ((Credentials{"i", "s", "http://localhost:8080", true}).BaseURL().value(), "http://localhost:8080");
  const auto refused = Credentials{"i", "s", "http://localhost:8080", false}.BaseURL();
  ASSERT_FALSE(refused);
  EXPECT_TRUE(
      refused.error().message().starts_with("host \"http://localhost:8080\" is not an allowed production host"));
}

TEST(LegacyLocalHTTPHost, IsTrueForHostsTheOptInWouldAccept) {
  EXPECT_TRUE(isLegacyLocalHTTPHost("http://localhost:8080"));
  EXPECT_TRUE(isLegacyLocalHTTPHost("localhost"));
  EXPECT_FALSE(isLegacyLocalHTTPHost(P));
  EXPECT_FALSE(isLegacyLocalHTTPHost("https://localhost"));
}

// The list comes back by value: changing the returned vector leaves later calls untouched. It
// holds exactly six hosts.
TEST(ProductionHosts, IsAFreshCopyOfSixHosts) {
  auto hosts = ProductionHosts();
  ASSERT_EQ(hosts.size(), 6u);
  hosts[0] = "changed";
  EXPECT_EQ(ProductionHosts()[0], P);
}

}  // namespace
}  // namespace ovmcp::credstore
