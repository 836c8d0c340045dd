/*
 * Tests HTTP date handling. ParseHTTPDate must read the three date forms HTTP allows and reject
 * another zone name, an unpadded day, an impossible date, hour 24 and trailing text.
 * FromUnixSeconds must refuse instants the clock type cannot hold, and FormatHTTPDate must write
 * the preferred form, which reads back to the same instant.
 */
#include <gtest/gtest.h>

#include "platform/http/date.hpp"

namespace ovmcp::http {
namespace {

using std::chrono::seconds;

TEST(HTTPDate, ReadsEachOfTheThreeForms) {
  const WallTime t(seconds(784111777));  // 1994-11-06 08:49:37 UTC
  const struct {
    const char* text;
    std::optional<WallTime> want;
  } cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", t},
      {"Sunday, 06-Nov-94 08:49:37 GMT", t},
      {"Sun Nov  6 08:49:37 1994", t},
      {"Thu, 01 Jan 1970 00:00:00 GMT", WallTime(seconds(0))},
      {"Thu, 29 Feb 2024 23:59:59 GMT", WallTime(seconds(1709251199))},
      {"Fri, 01 Jan 2038 00:00:00 GMT", WallTime(seconds(2145916800))},
      {"Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt},
      {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Thu, 29 Feb 2023 00:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 GMT ", std::nullopt},
      {"120", std::nullopt},
      {"", std::nullopt},
  };
  // The cases include the epoch, a valid leap day, and a leap day in a year without one, each
  // compared as an optional so a rejected text must give no value.
  for (const auto& c : cases) {
    EXPECT_EQ(ParseHTTPDate(c.text), c.want) << c.text;
  }
}

// A date past what the system clock holds (nanoseconds end in 2262) is not read at all, rather
// than as an instant centuries earlier.
TEST(HTTPDate, ADateTheClockCannotHoldIsNotReadAsAnother) {
  const auto distant = ParseHTTPDate("Fri, 31 Dec 9999 23:59:59 GMT");
  // Parsing may fail where the clock cannot hold this instant; when it succeeds, the result must
  // format back unchanged.
  if (distant) {
    EXPECT_EQ(FormatUTC(*distant), "9999-12-31 23:59:59 UTC");
  }
  // Whether the far date parses must match whether FromUnixSeconds accepts 253402300799, so a date
  // out of range never wraps to another instant.
  EXPECT_EQ(distant.has_value(), FromUnixSeconds(253402300799).has_value());
  EXPECT_EQ(FromUnixSeconds(784111777), WallTime(seconds(784111777)));
  // Huge second counts in either direction give no value.
  EXPECT_FALSE(FromUnixSeconds(999999999999999999));
  EXPECT_FALSE(FromUnixSeconds(-999999999999999999));
}

TEST(HTTPDate, WritesThePreferredFormAndUTC) {
  const WallTime t(seconds(784111777));
  EXPECT_EQ(FormatHTTPDate(t), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(FormatUTC(t), "1994-11-06 08:49:37 UTC");
  EXPECT_EQ(FormatHTTPDate(WallTime(seconds(1709251199))), "Thu, 29 Feb 2024 23:59:59 GMT");
  // Formatting and then parsing gives back the same instant.
  EXPECT_EQ(ParseHTTPDate(FormatHTTPDate(WallTime(seconds(4102444800)))), WallTime(seconds(4102444800)));
}

}  // namespace
}  // namespace ovmcp::http
