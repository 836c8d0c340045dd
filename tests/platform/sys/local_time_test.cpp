/*
 * Checks FormatRFC3339Local on one fixed instant under several TZ settings, each set only for its
 * own check. TZ strings count hours west, so CET-1 moves 08:05Z to 09:05+01:00, and an offset of
 * 3:30 moves it to 04:35-03:30.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/sys/local_time.hpp"
#include "support/scoped.hpp"

namespace ovmcp::sys {
namespace {

TEST(RFC3339Local, WritesTheLocalTimeWithItsOffset) {
  // 2030-01-31T08:05:00Z
  const auto t = std::chrono::system_clock::from_time_t(1896077100);
  const struct {
    const char* tz;
    const char* want;
  } cases[] = {
      {"UTC0", "2030-01-31T08:05:00Z"},
      {"CET-1", "2030-01-31T09:05:00+01:00"},
#ifdef _WIN32
      {"NST3:30", "2030-01-31T04:35:00-03:30"},  // the C runtime's form: name, hours west
#else
      {"<-0330>3:30", "2030-01-31T04:35:00-03:30"},
#endif
  };
  for (const auto& c : cases) {
    testsupport::ScopedEnv tz("TZ", c.tz);
    EXPECT_EQ(FormatRFC3339Local(t), c.want) << c.tz;
  }
}

}  // namespace
}  // namespace ovmcp::sys
