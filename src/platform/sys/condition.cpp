#include "platform/sys/condition.hpp"

namespace ovmcp::sys {

void Condition::Inner::Notify() {
  { std::lock_guard lock(mu); }  // a waiter between its last look and its wait holds mu
  cv.notify_all();
}

void Condition::NotifyAll() const { inner_->Notify(); }

bool Condition::waitOnce(std::unique_lock<std::mutex>& lock, const Context& ctx,
                         std::optional<Context::Clock::time_point> deadline) const {
  std::unique_lock mine(inner_->mu);
  // Looked at under the Condition's own mutex, which a wake takes before notifying: an end
  // that comes after this look wakes the wait below.
  if (ctx.Done() || (deadline && Context::Clock::now() >= *deadline)) return false;
  lock.unlock();
  if (deadline) {
    inner_->cv.wait_until(mine, *deadline);
  } else {
    inner_->cv.wait(mine);
  }
  mine.unlock();
  lock.lock();
  return true;
}

}  // namespace ovmcp::sys
