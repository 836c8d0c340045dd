// The server's one pause and its pace.
//
// The pace is learnt when a pause starts: the API accepted n requests since the last pause
// ended (within the last kLearnWindow) and then wants a wait of p, so it allows about n in
// that span plus p. Counting the pause in matters: a burst that empties a token bucket comes
// in far faster than the bucket refills. A pace the API declares (RateLimit-Policy) takes
// precedence. Pacing only holds after a pause; it relaxes by a quarter for every step without
// a limited answer after the pause ended, a step being as long as that pause and at least
// kRelaxStep. So a pace learnt too slow (an HTTP-date rounds a pause up to a whole second)
// soon comes closer to what the API allows, and a too fast one draws a 429 that learns anew.
// Measured in bench/rate_limit_bench.cpp.
#include <cmath>
#include <random>

#include "mcpcore/rate_limit.hpp"
#include "platform/sys/condition.hpp"

namespace ovmcp::mcpcore {
namespace {

constexpr Duration kLearnWindow = std::chrono::seconds(10);
constexpr Duration kRelaxStep = std::chrono::seconds(2);
constexpr Duration kNegligiblePace = std::chrono::milliseconds(1);

}  // namespace

RateClock RateClock::System() {
  RateClock c;
  c.now = [] { return Context::Clock::now(); };
  c.wallNow = [] { return std::chrono::system_clock::now(); };
  // The one place a wait happens; the Context ends it at once on a cancel or a signal.
  c.sleep = [](const Context& ctx, Duration d) {
    const sys::Condition asleep;  // never notified: only the deadline or the Context ends the wait
    std::mutex mu;
    std::unique_lock lock(mu);
    asleep.Wait(lock, ctx, Context::Clock::now() + d, [] { return false; });
    return ctx.Done();
  };
  c.random = [] {
    thread_local std::minstd_rand gen{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
  };
  return c;
}

RateLimiter::RateLimiter(std::chrono::seconds perCall, RateClock clock) : perCall_(perCall), clock_(std::move(clock)) {}

Duration RateLimiter::paceLocked(SteadyTime now) const {
  if (pace_ == Duration::zero()) return pace_;
  const auto quiet = now - std::max(lastLimited_, pauseEnd_);
  const auto steps = quiet > Duration::zero() ? quiet / std::max(kRelaxStep, lastPause_) : 0;
  if (steps == 0) return pace_;
  if (steps > 40) return Duration::zero();
  const auto relaxed = std::chrono::duration_cast<Duration>(pace_ * std::pow(0.75, static_cast<double>(steps)));
  return relaxed < kNegligiblePace ? Duration::zero() : relaxed;
}

std::optional<SteadyTime> RateLimiter::Reserve(SteadyTime notBefore, SteadyTime latest, SteadyTime& needed) {
  const SteadyTime now = clock_.now();
  std::lock_guard lock(mu_);
  if (!windowStart_) windowStart_ = now;
  const Duration pace = paceLocked(now);
  SteadyTime at = std::max({now, notBefore, pauseEnd_});
  if (pace > Duration::zero()) at = std::max(at, nextSlot_);
  needed = at;
  if (at > latest) return std::nullopt;
  if (pace > Duration::zero()) nextSlot_ = at + pace;
  return at;
}

bool RateLimiter::Paused() const {
  const SteadyTime now = clock_.now();
  std::lock_guard lock(mu_);
  return pauseEnd_ > now;
}

void RateLimiter::Accepted(SteadyTime sentAt) {
  std::lock_guard lock(mu_);
  if (windowStart_ && sentAt >= *windowStart_) accepted_.push_back(sentAt);
  while (!accepted_.empty() && accepted_.front() < sentAt - kLearnWindow) accepted_.pop_front();
}

void RateLimiter::Pause(const RetryHint& hint) {
  const SteadyTime now = clock_.now();
  const SteadyTime end = now + hint.wait;
  std::lock_guard lock(mu_);
  lastLimited_ = now;
  if (pauseEnd_ > now) {  // a request that left before the pause began: the same burst
    if (end > pauseEnd_) {
      pauseEnd_ = end;
      pauseDate_ = hint.at;
      windowStart_ = end;
    }
    return;
  }
  const SteadyTime from = std::max(windowStart_.value_or(now), now - kLearnWindow);
  std::size_t n = 0;
  for (const SteadyTime t : accepted_) n += t >= from ? 1 : 0;
  if (n > 0 && !declared_) {
    // A window that began with the API's allowance only partly back (after a short pause)
    // shows too few requests: one window slows the pace at most twofold.
    const Duration learnt = std::chrono::duration_cast<Duration>((end - from) / static_cast<double>(n));
    const Duration current = paceLocked(now);
    pace_ = current > Duration::zero() ? std::min(learnt, 2 * current) : learnt;
  }
  accepted_.clear();
  lastPause_ = hint.wait;
  pauseEnd_ = end;
  pauseDate_ = hint.at;
  windowStart_ = end;
}

void RateLimiter::Limited() {
  std::lock_guard lock(mu_);
  lastLimited_ = clock_.now();
}

void RateLimiter::Declared(Duration pace) {
  std::lock_guard lock(mu_);
  pace_ = pace;
  declared_ = true;
}

SteadyTime RateLimiter::PauseEnd() const {
  std::lock_guard lock(mu_);
  return pauseEnd_;
}

std::optional<http::WallTime> RateLimiter::PauseDate() const {
  std::lock_guard lock(mu_);
  return pauseDate_;
}

Duration RateLimiter::Pace() const {
  const SteadyTime now = clock_.now();
  std::lock_guard lock(mu_);
  return paceLocked(now);
}

}  // namespace ovmcp::mcpcore
