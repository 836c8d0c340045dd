/*
 * Writes a double as text in two layouts built from the same shortest round-trip digits.
 * FormatNumber, the JSON form, writes plain decimals from 1e-6 up to below 1e21 and exponent form
 * outside that range. FormatGeneral switches to exponent form when the decimal exponent is below
 * -4 or at least 6, and spells out NaN and the infinities.
 */
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/json/json.hpp"
#include "platform/json/textform.hpp"

namespace ovmcp::json {
namespace {

// The shortest decimal digits that read back to the same double, and the exponent of the
// first digit (d.ddd x 10^exp).
struct Digits {
  bool negative = false;
  std::string digits;
  int exp = 0;
};

Digits shortestDigits(double d) {
  Digits out;
  out.negative = std::signbit(d);
  if (d == 0) {
    out.digits = "0";
    return out;
  }
  char buf[64];
  // Scientific to_chars without a precision gives the shortest digits that read back exactly: 0.1
  // gives 1e-01, so digits "1" and exp -1; a zero skips this step, and a negative zero keeps its
  // sign and is written as -0.
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
  const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  const auto e = s.find('e');
  for (char c : s.substr(0, e)) {
    if (c != '.') out.digits += c;
  }
  out.exp = std::atoi(std::string(s.substr(e + 1)).c_str());
  return out;
}

std::string fixedForm(const Digits& d) {
  std::string out = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  // For digits 12345: exp 2 gives 123.45, exp -3 gives 0.0012345, exp 6 gives 1234500.
  const int dp = d.exp + 1;  // digits before the decimal point
  if (d.digits == "0") return out + "0";
  if (dp <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-dp), '0');
    out += d.digits;
  } else if (dp >= n) {
    out += d.digits;
    out.append(static_cast<std::size_t>(dp - n), '0');
  } else {
    out += d.digits.substr(0, static_cast<std::size_t>(dp));
    out += '.';
    out += d.digits.substr(static_cast<std::size_t>(dp));
  }
  return out;
}

std::string exponentForm(const Digits& d) {
  std::string out = d.negative ? "-" : "";
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += '.';
    out += d.digits.substr(1);
  }
  out += 'e';
  out += d.exp < 0 ? '-' : '+';
  const int a = std::abs(d.exp);
  // The exponent always has at least two digits, as in 1e+21 and 1.5e-07.
  if (a < 10) out += '0';
  out += std::to_string(a);
  return out;
}

}  // namespace

std::string FormatNumber(double d) {
  const double a = std::fabs(d);
  const Digits digits = shortestDigits(d);
  if (a != 0 && (a < 1e-6 || a >= 1e21)) {
    std::string s = exponentForm(digits);
    // Go writes e-07 as e-7 here (but keeps e+21).
    const auto n = s.size();
    if (n >= 4 && s[n - 4] == 'e' && s[n - 3] == '-' && s[n - 2] == '0') {
      s.erase(n - 2, 1);
    }
    return s;
  }
  return fixedForm(digits);
}

std::string FormatGeneral(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
  const Digits digits = shortestDigits(d);
  // 1234567 has exp 6 and becomes 1.234567e+06; 0.0001 has exp -4 and stays 0.0001.
  if (digits.digits != "0" && (digits.exp < -4 || digits.exp >= 6)) return exponentForm(digits);
  return fixedForm(digits);
}

}  // namespace ovmcp::json
