// What a limited answer says about when to try again.
#include <algorithm>
#include <cmath>

#include "mcpcore/rate_limit.hpp"
#include "platform/text/chars.hpp"

namespace ovmcp::mcpcore {
namespace {

// A whole number of seconds in plain digits (no sign), capped where it stops mattering.
std::optional<long long> seconds(std::string_view text) {
  text = text::TrimSpace(text);
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

Duration wait(std::chrono::seconds s) {
  return std::chrono::duration_cast<Duration>(std::min<std::chrono::seconds>(s, kLongestWait));
}

Duration until(http::WallTime at, http::WallTime now) {
  if (at <= now) return Duration::zero();
  if (at - now >= kLongestWait) return kLongestWait;
  return std::chrono::duration_cast<Duration>(at - now);
}

}  // namespace

std::optional<RetryHint> readRetryHint(const http::Headers& headers, http::WallTime now) {
  if (const auto retryAfter = headers.Get("Retry-After")) {
    if (const auto s = seconds(*retryAfter)) return RetryHint{wait(std::chrono::seconds(*s)), std::nullopt};
    if (const auto at = http::ParseHTTPDate(text::TrimSpace(*retryAfter))) return RetryHint{until(*at, now), *at};
  }
  // The reset headers are written either way: seconds to wait, or (from 10^9 on, which as
  // seconds would be over 31 years) the Unix time of the reset.
  for (const char* name : {"RateLimit-Reset", "X-RateLimit-Reset"}) {
    const auto value = headers.Get(name);
    if (!value) continue;
    const auto s = seconds(*value);
    if (!s) continue;
    if (*s < 1000000000) return RetryHint{wait(std::chrono::seconds(*s)), std::nullopt};
    if (const auto at = http::FromUnixSeconds(*s)) return RetryHint{until(*at, now), *at};
  }
  return std::nullopt;
}

std::optional<Duration> readPolicyPace(const http::Headers& headers) {
  const auto policy = headers.Get("RateLimit-Policy");
  if (!policy) return std::nullopt;
  // "10;w=1" or "10;w=1, 1000;w=3600": the first is the shortest window.
  std::string_view first = *policy;
  first = first.substr(0, first.find(','));
  const auto semi = first.find(';');
  if (semi == std::string_view::npos) return std::nullopt;
  const auto quota = seconds(first.substr(0, semi));
  std::string_view params = first.substr(semi + 1);
  std::optional<long long> window;
  while (!params.empty()) {
    const auto end = params.find(';');
    const std::string_view param = text::TrimSpace(params.substr(0, end));
    if (param.starts_with("w=")) window = seconds(param.substr(2));
    if (end == std::string_view::npos) break;
    params.remove_prefix(end + 1);
  }
  if (!quota || *quota == 0 || !window || *window == 0) return std::nullopt;
  return std::chrono::duration_cast<Duration>(std::chrono::seconds(*window)) / *quota;
}

Duration backoff(int retry, double random) {
  const double base = std::ldexp(1.0, std::max(0, retry - 1));  // 1, 2, 4 s
  const double jittered = base * (0.75 + 0.5 * random);         // within a quarter either way
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(jittered));
}

}  // namespace ovmcp::mcpcore
