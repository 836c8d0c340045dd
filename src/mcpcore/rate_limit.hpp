#pragma once
// Waiting out the API's rate limit (serve --rate-limit-wait). One RateLimiter serves the whole
// server: once the API has said "not before T", no request leaves before T, and after such a
// pause requests leave no faster than the API allowed before it. Each tool call gets a
// RateLimitedCall that sends its requests through the limiter, waits out 429 answers (and 503
// answers to a GET) within its own allowance and tells the agent when to try again once it
// gives up.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/http/date.hpp"
#include "platform/http/http.hpp"
#include "platform/sys/context.hpp"

namespace ovmcp::mcpcore {

inline constexpr std::size_t kMinRateLimitWait = 1;   // seconds
inline constexpr std::size_t kMaxRateLimitWait = 60;  // seconds
inline constexpr int kMaxRequestsPerCall = 4;

using SteadyTime = Context::Clock::time_point;
using Duration = Context::Clock::duration;

// The clocks and the sleep the limiter uses; tests give their own so that nothing sleeps.
struct RateClock {
  std::function<SteadyTime()> now;
  std::function<http::WallTime()> wallNow;
  // Waits `d`, or less when ctx ends first; true when ctx has ended.
  std::function<bool(const Context& ctx, Duration d)> sleep;
  std::function<double()> random;  // uniform in [0, 1), for the backoff's jitter

  static RateClock System();
};

// When a limited answer says to try again: the wait, and the instant when the API named one
// as a date (Retry-After as an HTTP-date, a reset header as a Unix time). Nothing when the
// answer names no time.
// A wait named as longer is held to this: longer than any call waits, and short enough that
// adding it to a clock's time cannot overflow.
constexpr std::chrono::seconds kLongestWait{100LL * 365 * 24 * 3600};
struct RetryHint {
  Duration wait{};
  std::optional<http::WallTime> at;
};
std::optional<RetryHint> readRetryHint(const http::Headers& headers, http::WallTime now);

// The spacing the API's "RateLimit-Policy: 10;w=1" allows (the first policy), if it sends one.
std::optional<Duration> readPolicyPace(const http::Headers& headers);

// The wait before the nth retry (1, 2, 3) when the API names no time: about 1, 2 and 4 s.
Duration backoff(int retry, double random);

class RateLimiter {
 public:
  explicit RateLimiter(std::chrono::seconds perCall, RateClock clock = RateClock::System());

  std::chrono::seconds perCall() const { return perCall_; }
  const RateClock& clock() const { return clock_; }

  // The moment a request may leave, no earlier than `notBefore`, taking the next paced slot;
  // or, when that moment lies past `latest`, nothing (and `needed` says when it would be).
  std::optional<SteadyTime> Reserve(SteadyTime notBefore, SteadyTime latest, SteadyTime& needed);
  // True while a pause holds requests back (another call may have made one meanwhile).
  bool Paused() const;
  // A request sent at `sentAt` was not limited.
  void Accepted(SteadyTime sentAt);
  // The API asked for `hint`'s wait; no request leaves before then.
  void Pause(const RetryHint& hint);
  // A limited answer without a time; only the pace's relaxing notes it.
  void Limited();
  // The API declared its rate.
  void Declared(Duration pace);

  // The end of the pause now in force (a time point in the past when there is none), and the
  // date the API gave for it.
  SteadyTime PauseEnd() const;
  std::optional<http::WallTime> PauseDate() const;
  // The spacing requests now keep (zero before the first pause, and once it has relaxed).
  Duration Pace() const;

 private:
  Duration paceLocked(SteadyTime now) const;

  const std::chrono::seconds perCall_;
  const RateClock clock_;
  mutable std::mutex mu_;
  SteadyTime pauseEnd_{};
  std::optional<http::WallTime> pauseDate_;
  SteadyTime nextSlot_{};
  Duration pace_{};
  bool declared_ = false;  // pace_ is the API's own
  SteadyTime lastLimited_{};
  Duration lastPause_{};                   // the length of the last pause, as asked
  std::optional<SteadyTime> windowStart_;  // since the end of the last pause
  std::deque<SteadyTime> accepted_;        // send times of the requests accepted since then
};

// What a call's requests went through: the response (or the error that stopped it) and, when
// the call gave up on the rate limit, what to tell the agent.
struct RateLimitedOutcome {
  Result<http::Response> response;
  std::string advice;
};

// One tool call's allowance: at most kMaxRequestsPerCall requests and perCall seconds of
// waiting, over every request of the call (a second page request too).
class RateLimitedCall {
 public:
  explicit RateLimitedCall(std::shared_ptr<RateLimiter> limiter);

  // Sends req with `send` (one exchange with its own time limit), waiting for the server's
  // pause and pace first and waiting out limited answers while the allowance lasts. A cancel
  // of ctx ends a wait at once; the request then fails as any request of an ended context.
  RateLimitedOutcome Send(const Context& ctx, const http::Request& req,
                          const std::function<Result<http::Response>(http::Request)>& send);

 private:
  std::shared_ptr<RateLimiter> limiter_;
  int sent_ = 0;
  Duration waited_{};
};

// The agent's note when a call gives up: why, and when to try again.
std::string rateLimitAdvice(int status, Duration wait, const std::optional<http::WallTime>& at);

}  // namespace ovmcp::mcpcore
