#pragma once
// A condition variable whose waits also end when a Context ends, the way
// std::condition_variable_any waits with a stop token: the Context's wake and NotifyAll take a
// mutex of the Condition's own, never the caller's, so no wake-up is lost and none waits for
// the caller's lock.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/sys/context.hpp"

namespace ovmcp::sys {

class Condition {
 public:
  // Wakes every wait. Call it after changing, under the lock, what the waits look at.
  void NotifyAll() const;

  // Waits until `ready()` holds or `ctx` ends, with `lock` (the mutex guarding what `ready`
  // reads) released meanwhile and held again on return. Gives ready().
  template <class Ready>
  bool Wait(std::unique_lock<std::mutex>& lock, const Context& ctx, Ready ready) const {
    return wait(lock, ctx, std::nullopt, ready);
  }
  // The same wait, ended at `deadline` too; whether `ctx` ended says which end it was. With a
  // `ready` that never holds it is a sleep that a cancellation cuts short.
  template <class Ready>
  bool Wait(std::unique_lock<std::mutex>& lock, const Context& ctx, Context::Clock::time_point deadline,
            Ready ready) const {
    return wait(lock, ctx, deadline, ready);
  }
  template <class Ready>
  void Wait(std::unique_lock<std::mutex>& lock, Ready ready) const {
    while (!ready()) waitOnce(lock, Context(), std::nullopt);
  }

 private:
  struct Inner {
    std::mutex mu;
    std::condition_variable cv;
    void Notify();
  };
  template <class Ready>
  bool wait(std::unique_lock<std::mutex>& lock, const Context& ctx, std::optional<Context::Clock::time_point> deadline,
            Ready ready) const {
    if (ready()) return true;
    const Context::Watch watch = ctx.OnDone([inner = inner_] { inner->Notify(); });
    while (!ready()) {
      if (!waitOnce(lock, ctx, deadline)) return ready();
    }
    return true;
  }
  // One wait for a notification; false, without waiting, once `ctx` has ended or the deadline
  // has passed.
  bool waitOnce(std::unique_lock<std::mutex>& lock, const Context& ctx,
                std::optional<Context::Clock::time_point> deadline) const;

  std::shared_ptr<Inner> inner_ = std::make_shared<Inner>();
};

}  // namespace ovmcp::sys
