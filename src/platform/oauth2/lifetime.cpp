// Decimal text to whole seconds without floating-point parsing, so that every system reads the
// same text the same way (some C++ libraries have no floating-point std::from_chars). Only the
// question "which whole number, if any, would the nearest double be?" needs answering, and for
// values below the longest lifetime that is exact decimal arithmetic on the digits.
#include "platform/oauth2/lifetime.hpp"

#include <algorithm>
#include <bit>
#include <string>

#include "platform/oauth2/token.hpp"

namespace ovmcp::oauth2 {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool equalsIgnoringCase(std::string_view s, std::string_view lower) {
  return s.size() == lower.size() && std::equal(s.begin(), s.end(), lower.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
         });
}

// The k digits after the point of 2^-k (which has exactly k).
std::string powerOfHalf(int k) {
  std::string digits = "1";  // 5^i, least significant digit first
  for (int i = 0; i < k; ++i) {
    int carry = 0;
    for (char& d : digits) {
      const int v = (d - '0') * 5 + carry;
      d = static_cast<char>('0' + v % 10);
      carry = v / 10;
    }
    if (carry > 0) digits.push_back(static_cast<char>('0' + carry));
  }
  digits.resize(static_cast<std::size_t>(k), '0');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// A fraction 0.ddd...: `zeros` zeros, then `digits` (which end in a non-zero digit).
struct Fraction {
  long long zeros = 0;
  std::string_view digits;

  long long size() const { return zeros + static_cast<long long>(digits.size()); }
  char at(long long i) const {
    if (i < zeros) return '0';
    i -= zeros;
    return i < static_cast<long long>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
  }
  // Compares the first bound.size() digits with bound: negative, zero or positive.
  int compareHead(std::string_view bound) const {
    for (std::size_t i = 0; i < bound.size(); ++i) {
      const char d = at(static_cast<long long>(i));
      if (d != bound[i]) return d < bound[i] ? -1 : 1;
    }
    return 0;
  }
  // this <= 2^-k, with half = powerOfHalf(k).
  bool atMost(std::string_view half) const {
    const int c = compareHead(half);
    return c < 0 || (c == 0 && size() <= static_cast<long long>(half.size()));
  }
  // 1 - this <= 2^-k, with half = powerOfHalf(k).
  bool withinOfOne(std::string_view half) const {
    std::string rest(half);  // 1 - 2^-k: the last digit of 2^-k is 5, so no borrow runs through
    for (std::size_t i = 0; i + 1 < rest.size(); ++i) rest[i] = static_cast<char>('9' - rest[i] + '0');
    rest.back() = static_cast<char>('0' + 10 - (rest.back() - '0'));
    return compareHead(rest) >= 0;
  }
};

// Nearest-double rounding of n + f (0 < f < 1, n below 2^31) to a whole number, if it gives one.
// Doubles in [2^e, 2^(e+1)) lie 2^(e-52) apart; a tie goes to the even one, which beside a
// whole number below 2^31 is always the whole number.
std::optional<long long> roundWhole(long long n, const Fraction& f) {
  if (n == 0) {
    // Below 1: the doubles next to 1 lie 2^-53 apart, and only values up to 2^-1075 round to 0.
    static const std::string kNearOne = powerOfHalf(54);
    static const std::string kNearZero = powerOfHalf(1075);
    if (f.withinOfOne(kNearOne)) return 1;
    if (f.atMost(kNearZero)) return 0;
    return std::nullopt;
  }
  const int e = std::bit_width(static_cast<unsigned long long>(n)) - 1;
  const std::string half = powerOfHalf(53 - e);
  if (f.atMost(half)) return n;
  if (f.withinOfOne(half)) return n + 1;
  return std::nullopt;
}

}  // namespace

std::optional<long long> ParseLifetime(std::string_view text) {
  std::string_view s = text;
  const bool negative = s.starts_with('-');
  if (negative) s.remove_prefix(1);
  const auto sign = [&](long long v) { return negative ? -v : v; };
  if (equalsIgnoringCase(s, "inf") || equalsIgnoringCase(s, "infinity")) return sign(kMaxExpiresIn);

  // digits [. digits] [e|E [+|-] digits]: the mantissa's digits and where its point stands.
  std::size_t i = 0;
  while (i < s.size() && isDigit(s[i])) ++i;
  const std::size_t intDigits = i;
  std::string mantissa(s.substr(0, i));
  if (i < s.size() && s[i] == '.') {
    const std::size_t from = ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
    mantissa.append(s.substr(from, i - from));
  }
  if (mantissa.empty()) return std::nullopt;
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    const bool negativeExponent = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (i == s.size() || !isDigit(s[i])) return std::nullopt;
    // Past a billion the exponent decides alone, whatever the (at most a few million) digits.
    for (; i < s.size() && isDigit(s[i]); ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), 1'000'000'000LL);
    if (negativeExponent) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;

  // The value is 0.<digits> times 10^point, digits without leading or trailing zeros.
  long long point = static_cast<long long>(intDigits) + exponent;
  std::string_view digits = mantissa;
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1), --point;
  while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
  if (digits.empty()) return 0;
  if (point > 10) return sign(kMaxExpiresIn);  // at least 10^10

  long long whole = 0;
  for (long long k = 0; k < point; ++k) {
    whole = whole * 10 + (k < static_cast<long long>(digits.size()) ? digits[static_cast<std::size_t>(k)] - '0' : 0);
  }
  if (whole >= kMaxExpiresIn) return sign(kMaxExpiresIn);
  Fraction fraction;
  if (point >= 0) {
    digits.remove_prefix(std::min(static_cast<std::size_t>(point), digits.size()));
  } else {
    fraction.zeros = -point;
  }
  fraction.digits = digits;
  if (fraction.digits.empty()) return sign(whole);
  const auto rounded = roundWhole(whole, fraction);
  if (!rounded) return std::nullopt;
  return sign(*rounded);
}

}  // namespace ovmcp::oauth2
