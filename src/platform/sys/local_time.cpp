#include "platform/sys/local_time.hpp"

#include <cstdio>
#include <ctime>

namespace ovmcp::sys {

std::tm LocalTime(std::time_t t) {
  std::tm local{};
#ifdef _WIN32
  _tzset();  // TZ, when set, as the C runtime reads it; else the system's time zone
  localtime_s(&local, &t);
#else
  tzset();
  localtime_r(&t, &local);
#endif
  return local;
}

std::string FormatRFC3339Local(std::chrono::system_clock::time_point t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  const std::tm local = LocalTime(secs);
  long offset = 0;  // seconds east of UTC
#ifdef _WIN32
  std::tm asUTC = local;
  // Reading the local fields as UTC gives the local time's distance from UTC.
  offset = static_cast<long>(_mkgmtime(&asUTC) - secs);
#else
  offset = local.tm_gmtoff;
#endif
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
  std::string out = buf;
  if (offset == 0) return out + "Z";
  const char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sign, offset / 3600, (offset / 60) % 60);
  return out + buf;
}

}  // namespace ovmcp::sys
