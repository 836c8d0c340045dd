/*
 * Tests ParseIP, IsLoopback and IsIPv4. Only bare IPv4 and IPv6 literals parse, without a zone,
 * brackets, leading zeros, extra groups, oversized groups or a trailing dot. An IPv4 address
 * equals its IPv4-mapped IPv6 form.
 */
#include "platform/http/ip.hpp"

#include <gtest/gtest.h>

namespace ovmcp::http {
namespace {

TEST(ParseIP, ReadsLiteralsAndNothingElse) {
  const struct {
    std::string_view text;
    bool literal, loopback;
  } cases[] = {
      {"127.0.0.1", true, true},       {"127.255.1.2", true, true},
      {"10.0.0.1", true, false},       {"::1", true, true},
      {"0:0:0:0:0:0:0:1", true, true}, {"::ffff:127.0.0.9", true, true},
      {"::ffff:7f00:1", true, true},   {"::", true, false},
      {"fe80::1", true, false},        {"1:2:3:4:5:6:7:8", true, false},
      {"::127.0.0.1", true, false},    {"", false, false},
      {"localhost", false, false},     {"127.0.0.01", false, false},
      {"127.0.0", false, false},       {"127.0.0.1.", false, false},
      {"256.0.0.1", false, false},     {":::1", false, false},
      {"1::2::3", false, false},       {"1:2:3:4:5:6:7:8:9", false, false},
      {"::1%lo", false, false},        {"[::1]", false, false},
      {"12345::1", false, false},
  };
  // Loopback is checked only for inputs that parse; it covers every 127 address, ::1 and the
  // ::ffff: mapped 127 forms, but not ::127.0.0.1.
  for (const auto& c : cases) {
    const auto ip = ParseIP(c.text);
    EXPECT_EQ(ip.has_value(), c.literal) << c.text;
    if (ip) {
      EXPECT_EQ(IsLoopback(*ip), c.loopback) << c.text;
    }
  }
  // The plain and ::ffff: forms compare equal, and IsIPv4 holds for a parsed IPv4 address but not
  // for ::1.
  EXPECT_EQ(ParseIP("1.2.3.4"), ParseIP("::ffff:1.2.3.4"));
  EXPECT_TRUE(IsIPv4(*ParseIP("1.2.3.4")));
  EXPECT_FALSE(IsIPv4(*ParseIP("::1")));
}

}  // namespace
}  // namespace ovmcp::http
