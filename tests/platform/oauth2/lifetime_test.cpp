#include "platform/oauth2/lifetime.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "platform/oauth2/token.hpp"

namespace ovmcp::oauth2 {
namespace {

constexpr long long kMax = kMaxExpiresIn;

struct LifetimeCase {
  std::string text;
  std::optional<long long> want;
};

void PrintTo(const LifetimeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Lifetimes : public testing::TestWithParam<LifetimeCase> {};

TEST_P(Lifetimes, ReadAsTheNearestDoubleWouldBe) { EXPECT_EQ(ParseLifetime(GetParam().text), GetParam().want); }

INSTANTIATE_TEST_SUITE_P(
    OAuth2, Lifetimes,
    testing::Values(
        // Whole numbers, however written.
        LifetimeCase{"120", 120}, LifetimeCase{"-5", -5}, LifetimeCase{"00012", 12}, LifetimeCase{"120.0", 120},
        LifetimeCase{"5.", 5}, LifetimeCase{"1.2e2", 120}, LifetimeCase{"1.2E+2", 120}, LifetimeCase{"12000e-2", 120},
        LifetimeCase{"-0", 0}, LifetimeCase{"0.0e7", 0}, LifetimeCase{"1e0000000000000000000000000005", 100000},
        // Beyond the longest lifetime, however far.
        LifetimeCase{"2147483646", 2147483646}, LifetimeCase{"2147483647", kMax}, LifetimeCase{"2147483648", kMax},
        LifetimeCase{"99999999999999999999", kMax}, LifetimeCase{"-99999999999999999999", -kMax},
        LifetimeCase{"1e30", kMax}, LifetimeCase{"2147483647.5", kMax}, LifetimeCase{"1e400", kMax},
        LifetimeCase{"-1e400", -kMax}, LifetimeCase{"1e99999999999999999999", kMax}, LifetimeCase{"inf", kMax},
        LifetimeCase{"-Infinity", -kMax},
        // Fractions, unless the nearest double is whole.
        LifetimeCase{"120.5", std::nullopt}, LifetimeCase{"0.5", std::nullopt}, LifetimeCase{".5", std::nullopt},
        LifetimeCase{"2147483646.5", std::nullopt}, LifetimeCase{"120.000000000001", std::nullopt},
        LifetimeCase{"4.9e-324", std::nullopt}, LifetimeCase{"120.00000000000000001", 120},
        LifetimeCase{"119.99999999999999999", 120}, LifetimeCase{"0.99999999999999999", 1},
        LifetimeCase{"2147483646.9999999999999999", kMax}, LifetimeCase{"1e-400", 0},
        LifetimeCase{"0e99999999999999999999", 0}, LifetimeCase{"1e-99999999999999999999", 0},
        // Not numbers.
        LifetimeCase{"", std::nullopt}, LifetimeCase{"-", std::nullopt}, LifetimeCase{".", std::nullopt},
        LifetimeCase{"+1", std::nullopt}, LifetimeCase{" 1", std::nullopt}, LifetimeCase{"1 ", std::nullopt},
        LifetimeCase{"1e", std::nullopt}, LifetimeCase{"1e+", std::nullopt}, LifetimeCase{"0x10", std::nullopt},
        LifetimeCase{"1_000", std::nullopt}, LifetimeCase{"soon", std::nullopt}, LifetimeCase{"nan", std::nullopt},
        LifetimeCase{"-NaN(1)", std::nullopt}, LifetimeCase{"infinit", std::nullopt}));

#if defined(__cpp_lib_to_chars)
// The same question answered with the library's correctly rounded decimal-to-double reading,
// where it has one.
std::optional<long long> throughDouble(const std::string& s) {
  double d = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (s.empty() || end != s.data() + s.size() || ec == std::errc::invalid_argument) return std::nullopt;
  // from_chars leaves the value alone out of range; strtod gives the infinity or the zero.
  if (ec == std::errc::result_out_of_range) d = std::strtod(s.c_str(), nullptr);
  if (std::isnan(d)) return std::nullopt;
  if (d >= static_cast<double>(kMax)) return kMax;
  if (d <= -static_cast<double>(kMax)) return -kMax;
  if (d != std::trunc(d)) return std::nullopt;
  return static_cast<long long>(d);
}

// The exact decimal digits after the point of a number below 1 (long double holds 1 - 2^-54).
std::string exactFraction(long double d) {
  char buf[1200];
  std::snprintf(buf, sizeof buf, "%.1100Lf", d);
  std::string digits(buf + 2);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits;
}

TEST(Lifetimes, AgreeWithTheLibrarysDoubleOnHalfwayAndNearbyValues) {
  // n + 2^-k and n + 1 - 2^-k are the points halfway between n (or n + 1) and its neighbour,
  // where the decision turns; the digits just below and above them go the other way.
  for (const long long n : {0LL, 1LL, 2LL, 3LL, 7LL, 120LL, 1023LL, 1024LL, 65535LL, 1LL << 30, kMax - 1}) {
    const int e = n == 0 ? -1 : static_cast<int>(std::floor(std::log2(static_cast<double>(n))));
    const long double half = std::ldexp(1.0L, e - 53);
    for (const std::string& f : {exactFraction(half), exactFraction(1 - half)}) {
      std::string below = f;
      below.back() = static_cast<char>(below.back() - 1);
      for (const std::string& digits : {f, below + "9999", f + "0001"}) {
        const std::string text = std::to_string(n) + "." + digits;
        EXPECT_EQ(ParseLifetime(text), throughDouble(text)) << text;
        EXPECT_EQ(ParseLifetime("-" + text), throughDouble("-" + text)) << "-" << text;
      }
    }
  }
  for (const std::string text : {"2.4703282292062327e-324", "2.4703282292062328e-324", "3e-324", "2e-324"}) {
    EXPECT_EQ(ParseLifetime(text), throughDouble(text)) << text;
  }
}

TEST(Lifetimes, AgreeWithTheLibrarysDoubleOnManyTexts) {
  // Digits drawn mostly from 0 and 9, so that long runs put values next to whole numbers.
  std::mt19937 random(20240613);
  const std::string pool = "000000999999123456789";
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 100000; ++round) {
    std::string text = pick(10) == 0 ? "-" : "";
    const int length = 1 + pick(30);
    const int point = pick(length + 2) - 1;  // -1: no point
    for (int i = 0; i < length; ++i) {
      if (i == point) text += '.';
      text += pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
    }
    if (point == length) text += '.';
    if (pick(3) == 0)
      text += (pick(2) == 0 ? "e" : "E") + std::string(pick(3) == 0 ? "-" : "") +
              std::to_string(pick(3) == 0 ? pick(400) : pick(25));
    ASSERT_EQ(ParseLifetime(text), throughDouble(text)) << text;
  }
}
#endif

}  // namespace
}  // namespace ovmcp::oauth2
