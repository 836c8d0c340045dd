#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sys/local_time.hpp"

namespace ovmcp::sys {
namespace {

TEST(RFC3339Local, WritesTheLocalTimeWithItsOffset) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  // 2030-01-31T08:05:00Z
  const auto t = std::chrono::system_clock::from_time_t(1896077100);
  const struct {
    const char* tz;
    const char* want;
  } cases[] = {
      {"UTC0", "2030-01-31T08:05:00Z"},
      {"CET-1", "2030-01-31T09:05:00+01:00"},
      {"<-0330>3:30", "2030-01-31T04:35:00-03:30"},
  };
  for (const auto& c : cases) {
    ::setenv("TZ", c.tz, 1);
    EXPECT_EQ(FormatRFC3339Local(t), c.want) << c.tz;
  }
  if (old) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
}

}  // namespace
}  // namespace ovmcp::sys
