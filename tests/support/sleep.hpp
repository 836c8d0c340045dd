#pragma once
// A pause in a fake tool or server that a cancellation cuts short, as a real request's wait is.
#include <mutex>

#include "platform/sys/condition.hpp"
#include "platform/sys/context.hpp"

namespace ovmcp::testsupport {

// Sleeps until `ctx` ends or `max` has passed; true when `ctx` ended.
inline bool SleepUnlessDone(const Context& ctx, Context::Clock::duration max) {
  std::mutex mu;
  const sys::Condition never;
  std::unique_lock lock(mu);
  never.Wait(lock, ctx, Context::Clock::now() + max, [] { return false; });
  return ctx.Done();
}

}  // namespace ovmcp::testsupport
