/*
 * Converts between HTTP-date text and system-clock instants using integer calendar arithmetic
 * alone. The three parsers share a Reader that consumes text step by step, and each fills a Fields
 * record. ParseHTTPDate tries the three forms in order, checks the field ranges, then turns the
 * date into days since 1970-01-01 and the time into seconds, handed to FromUnixSeconds. Formatting
 * runs the other way: split cuts an instant into whole days and a second of the day, civilFromDays
 * rebuilds the calendar date, and the day count also picks the weekday.
 */
#include "platform/http/date.hpp"

#include <array>
#include <cstdio>

namespace ovmcp::http {
namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Index 0 is the weekday of day 0, so the name for any day count d is kWeekdays[d mod 7], taken
// with a non-negative remainder.
constexpr std::array<std::string_view, 7> kWeekdays = {"Thu", "Fri", "Sat", "Sun",
                                                       "Mon", "Tue", "Wed"};  // from 1970-01-01

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar (H. Hinnant's method).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Counts years from March, so February's leap day falls last in its year; January and February
  // count as part of the year before.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Worked check for 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4 *
  // 146097 + 135080 is 719468, so the result is 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

struct Civil {
  long long year;
  unsigned month, day;
};

// Inverse of daysFromCivil: takes days since 1970-01-01, negative ones included, and returns the
// year, a month of 1 to 12 and a day.
Civil civilFromDays(long long z) {
  z += 719468;
  // Floor division, so a negative shifted count lands in a negative era and doe stays in 0 to
  // 146096.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<long long>(yoe) + era * 400 + (m <= 2), m, d};
}

bool daysInMonthOk(long long y, unsigned m, unsigned d) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m >= 1 && m <= 12 && d >= 1 && d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// A small reader over the text: each step consumes what it matched, or fails.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  bool Lit(std::string_view lit) {
    if (!s_.starts_with(lit)) return false;
    s_.remove_prefix(lit.size());
    return true;
  }
  // Exactly n digits (n == 0: one or more).
  std::optional<unsigned> Digits(std::size_t n) {
    std::size_t i = 0;
    unsigned v = 0;
    // Stops after nine digits so v always fits in unsigned, and after n digits when n is set.
    while (i < s_.size() && s_[i] >= '0' && s_[i] <= '9' && (n == 0 || i < n) && i < 9) {
      v = v * 10 + static_cast<unsigned>(s_[i] - '0');
      ++i;
    }
    if (i == 0 || (n != 0 && i != n)) return std::nullopt;
    s_.remove_prefix(i);
    return v;
  }
  std::optional<unsigned> Month() {
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
      if (Lit(kMonths[i])) return static_cast<unsigned>(i + 1);
    }
    return std::nullopt;
  }
  // Consumes every letter even when fewer than three were there; each parser gives up on false, so
  // the consumed text no longer matters.
  bool Word() {  // a day name: letters only
    std::size_t i = 0;
    while (i < s_.size() && ((s_[i] >= 'A' && s_[i] <= 'Z') || (s_[i] >= 'a' && s_[i] <= 'z'))) ++i;
    s_.remove_prefix(i);
    return i >= 3;
  }
  bool End() const { return s_.empty(); }

 private:
  std::string_view s_;
};

struct Fields {
  long long year = 0;
  unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Reads "hh:mm:ss" with exactly two digits each and stores all three only when all parsed;
// ParseHTTPDate checks their ranges.
bool clock(Reader& r, Fields& f) {
  const auto h = r.Digits(2);
  if (!h || !r.Lit(":")) return false;
  const auto m = r.Digits(2);
  if (!m || !r.Lit(":")) return false;
  const auto s = r.Digits(2);
  if (!s) return false;
  f.hour = *h;
  f.minute = *m;
  f.second = *s;
  return true;
}

// "Sun, 06 Nov 1994 08:49:37 GMT" (sep " ", four-digit year) and the obsolete
// "Sunday, 06-Nov-94 08:49:37 GMT" (sep "-", two digits) differ only in these two.
std::optional<Fields> dayMonthYear(std::string_view text, std::string_view sep, std::size_t yearDigits) {
  Reader r(text);
  Fields f;
  if (!r.Word() || !r.Lit(", ")) return std::nullopt;
  const auto d = r.Digits(2);
  if (!d || !r.Lit(sep)) return std::nullopt;
  const auto m = r.Month();
  if (!m || !r.Lit(sep)) return std::nullopt;
  const auto y = r.Digits(yearDigits);
  if (!y || !r.Lit(" ") || !clock(r, f) || !r.Lit(" GMT") || !r.End()) return std::nullopt;
  // With two digits this is replaced just below: "94" becomes 1994 and "05" becomes 2005.
  f.year = *y;
  // Two digits name the year in the century that puts it nearest: 70 to 99 are 19xx.
  if (yearDigits == 2) f.year = *y >= 70 ? 1900 + *y : 2000 + *y;
  f.month = *m;
  f.day = *d;
  return f;
}

std::optional<Fields> imfFixdate(std::string_view text) { return dayMonthYear(text, " ", 4); }

std::optional<Fields> rfc850(std::string_view text) { return dayMonthYear(text, "-", 2); }

std::optional<Fields> asctime(std::string_view text) {  // Sun Nov  6 08:49:37 1994
  Reader r(text);
  Fields f;
  if (!r.Word() || !r.Lit(" ")) return std::nullopt;
  const auto m = r.Month();
  if (!m || !r.Lit(" ")) return std::nullopt;
  // For " 6" this eats the padding space; before a two-digit day it just fails without consuming
  // anything.
  r.Lit(" ");  // a one-digit day is padded with a space
  const auto d = r.Digits(0);
  if (!d || *d > 31 || !r.Lit(" ") || !clock(r, f) || !r.Lit(" ")) return std::nullopt;
  const auto y = r.Digits(4);
  if (!y || !r.End()) return std::nullopt;
  f.year = *y;
  f.month = *m;
  f.day = *d;
  return f;
}

}  // namespace

std::optional<WallTime> ParseHTTPDate(std::string_view text) {
  auto f = imfFixdate(text);
  if (!f) f = rfc850(text);
  if (!f) f = asctime(text);
  // Second 60 passes so a leap second parses; because the seconds are simply added, 08:49:60 gives
  // the same instant as 08:50:00.
  if (!f || !daysInMonthOk(f->year, f->month, f->day) || f->hour > 23 || f->minute > 59 || f->second > 60) {
    return std::nullopt;
  }
  return FromUnixSeconds(daysFromCivil(f->year, f->month, f->day) * 86400 + f->hour * 3600LL + f->minute * 60LL +
                         f->second);
}

std::optional<WallTime> FromUnixSeconds(long long seconds) {
  // The system clock's finer unit bounds it: nanoseconds end in 2262.
  constexpr auto kLimit = std::chrono::duration_cast<std::chrono::seconds>(WallTime::duration::max()).count();
  if (seconds > kLimit || seconds < -kLimit) return std::nullopt;
  return WallTime(std::chrono::seconds(seconds));
}

namespace {

struct Split {
  Civil date;
  long long secondOfDay;
  long long days;
};

Split split(WallTime t) {
  // floor rounds instants before 1970 down, so half a second before the epoch counts as second -1,
  // not 0.
  const long long s = std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
  long long days = s / 86400;
  long long rest = s % 86400;
  // C++ division truncates toward zero; this turns it into floor division, e.g. s = -1 gives days
  // -1 and rest 86399, 23:59:59 on 1969-12-31.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  return {civilFromDays(days), rest, days};
}

}  // namespace

std::string FormatHTTPDate(WallTime t) {
  const Split p = split(t);
  // Adding 7 before the second remainder keeps the index in 0 to 6 for negative counts: days -1
  // gives 6, Wednesday.
  const long long weekday = ((p.days % 7) + 7) % 7;
  char buf[64];
  // The std::string copies give %s NUL-terminated text, which a string_view element does not
  // promise.
  std::snprintf(buf, sizeof buf, "%s, %02u %s %04lld %02lld:%02lld:%02lld GMT",
                std::string(kWeekdays[static_cast<std::size_t>(weekday)]).c_str(), p.date.day,
                std::string(kMonths[p.date.month - 1]).c_str(), p.date.year, p.secondOfDay / 3600,
                p.secondOfDay / 60 % 60, p.secondOfDay % 60);
  return buf;
}

std::string FormatUTC(WallTime t) {
  const Split p = split(t);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld UTC", p.date.year, p.date.month, p.date.day,
                p.secondOfDay / 3600, p.secondOfDay / 60 % 60, p.secondOfDay % 60);
  return buf;
}

}  // namespace ovmcp::http
