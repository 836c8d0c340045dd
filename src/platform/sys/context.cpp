#include "platform/sys/context.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace ovmcp {
struct Context::Watch::Entry {
  Context ctx;
  std::function<void()> wake;
  bool running = false;  // guarded by the registry's mutex
  std::thread::id runner;
};

namespace {

// The watches not yet called, process-wide: few are ever registered at once (one per wait in
// progress), so every Cancel() looks at all of them. Never destroyed, because the timer thread
// may outlive main().
struct Registry {
  std::mutex mu;
  std::condition_variable changed;  // a watch added or withdrawn, or a wake has returned
  std::vector<std::shared_ptr<Context::Watch::Entry>> waiting;
  bool timer = false;
};
Registry& registry() {
  static auto* r = new Registry;
  return *r;
}

// Calls the wake of every watch whose context has ended, outside the registry's lock.
void wakeEnded() {
  Registry& r = registry();
  std::vector<std::shared_ptr<Context::Watch::Entry>> due;
  {
    std::lock_guard lock(r.mu);
    const auto ended =
        std::stable_partition(r.waiting.begin(), r.waiting.end(), [](const auto& e) { return !e->ctx.Done(); });
    for (auto it = ended; it != r.waiting.end(); ++it) {
      (*it)->running = true;
      (*it)->runner = std::this_thread::get_id();
      due.push_back(std::move(*it));
    }
    r.waiting.erase(ended, r.waiting.end());
  }
  for (const auto& e : due) {
    e->wake();
    {
      std::lock_guard lock(r.mu);
      e->running = false;
    }
    r.changed.notify_all();  // a Stop() may wait for this one
  }
}

// Sleeps until the earliest deadline among the watches, and wakes those it ends.
void timerLoop() {
  Registry& r = registry();
  std::unique_lock lock(r.mu);
  for (;;) {
    std::optional<Context::Clock::time_point> next;
    for (const auto& e : r.waiting) {
      if (const auto d = e->ctx.Deadline(); d && (!next || *d < *next)) next = d;
    }
    if (!next) {
      r.changed.wait(lock);
    } else if (Context::Clock::now() < *next) {
      r.changed.wait_until(lock, *next);
    } else {
      lock.unlock();
      wakeEnded();
      lock.lock();
    }
  }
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
  state_->canceled.store(true);
  wakeEnded();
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

Context::Watch Context::OnDone(std::function<void()> wake) const {
  auto entry = std::make_shared<Watch::Entry>();
  entry->ctx = *this;
  entry->wake = std::move(wake);
  {
    Registry& r = registry();
    std::lock_guard lock(r.mu);
    // Checked under the lock: a Cancel() from now on finds the entry.
    if (!Done()) {
      r.waiting.push_back(entry);
      if (Deadline() && !r.timer) {
        r.timer = true;
        std::thread(timerLoop).detach();
      }
      r.changed.notify_all();
      Watch watch;
      watch.entry_ = std::move(entry);
      return watch;
    }
  }
  entry->wake();
  return Watch();
}

Context::Watch& Context::Watch::operator=(Watch&& other) noexcept {
  if (this != &other) {
    Stop();
    entry_ = std::move(other.entry_);
  }
  return *this;
}

void Context::Watch::Stop() {
  if (!entry_) return;
  Registry& r = registry();
  std::unique_lock lock(r.mu);
  std::erase(r.waiting, entry_);
  r.changed.wait(lock, [&] { return !entry_->running || entry_->runner == std::this_thread::get_id(); });
  lock.unlock();
  entry_.reset();
}

}  // namespace ovmcp
