#include "platform/sys/context.hpp"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace ovmcp {
namespace {

// Cancellations are rare, so every waiter sleeps on one process-wide condition variable and
// every Cancel() wakes them all; each then re-checks its own chain.
std::mutex& waitMutex() {
  static std::mutex m;
  return m;
}
std::condition_variable& waitCond() {
  static std::condition_variable cv;
  return cv;
}

}  // namespace

struct Context::State {
  std::shared_ptr<State> parent;
  std::optional<Clock::time_point> deadline;  // own deadline only
  std::atomic<bool> canceled{false};
};

Context::Context() : state_(std::make_shared<State>()) {}

Context Context::WithCancel() const {
  auto s = std::make_shared<State>();
  s->parent = state_;
  return Context(std::move(s));
}

Context Context::WithDeadline(Clock::time_point deadline) const {
  auto s = std::make_shared<State>();
  s->parent = state_;
  s->deadline = deadline;
  return Context(std::move(s));
}

Context Context::WithTimeout(Clock::duration timeout) const { return WithDeadline(Clock::now() + timeout); }

void Context::Cancel() const {
  {
    std::lock_guard lock(waitMutex());
    state_->canceled.store(true);
  }
  waitCond().notify_all();
}

std::optional<Error> Context::Err() const {
  const auto now = Clock::now();
  // The nearest end along the chain decides: a cancelled child reports cancellation even when
  // an ancestor's deadline has also passed since.
  for (const State* s = state_.get(); s != nullptr; s = s->parent.get()) {
    if (s->canceled.load()) return Error("context canceled", kCanceled);
    if (s->deadline && now >= *s->deadline) return Error("context deadline exceeded", kDeadline);
  }
  return std::nullopt;
}

bool Context::Done() const { return Err().has_value(); }

std::optional<Context::Clock::time_point> Context::Deadline() const {
  std::optional<Clock::time_point> best;
  for (const State* s = state_.get(); s != nullptr; s = s->parent.get()) {
    if (s->deadline && (!best || *s->deadline < *best)) best = s->deadline;
  }
  return best;
}

std::optional<Context::Clock::duration> Context::Remaining() const {
  const auto d = Deadline();
  if (!d) return std::nullopt;
  const auto left = *d - Clock::now();
  return left > Clock::duration::zero() ? left : Clock::duration::zero();
}

bool Context::WaitFor(Clock::duration max) const {
  auto until = Clock::now() + max;
  if (const auto d = Deadline(); d && *d < until) until = *d;
  std::unique_lock lock(waitMutex());
  while (!Done()) {
    if (waitCond().wait_until(lock, until) == std::cv_status::timeout) break;
  }
  return Done();
}

}  // namespace ovmcp
