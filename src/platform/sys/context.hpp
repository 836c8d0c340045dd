#pragma once
// A Context carries a deadline and a cancellation that blocking work observes: HTTP requests,
// reads of standard input, waits for child processes. Children see their parents' ends; a
// copy shares the same state. Cheap to copy.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/text/error.hpp"

namespace ovmcp {

class Context {
 public:
  using Clock = std::chrono::steady_clock;

  // The background context: never cancelled, no deadline.
  Context();

  // A child that ends when Cancel() is called on it (or on any copy), or when this ends.
  Context WithCancel() const;
  // A child that also ends at the deadline (the earlier of its own and its parents').
  Context WithDeadline(Clock::time_point deadline) const;
  Context WithTimeout(Clock::duration timeout) const;

  // Ends this context and its children. Callable from any thread, not from a signal handler.
  void Cancel() const;

  bool Done() const;
  // "context canceled" (kind kCanceled) or "context deadline exceeded" (kind kDeadline)
  // once done; nothing before.
  std::optional<Error> Err() const;
  // The earliest deadline along the chain.
  std::optional<Clock::time_point> Deadline() const;
  // Time left before the deadline (nullopt without one; zero once passed).
  std::optional<Clock::duration> Remaining() const;

  // What OnDone returns. Destroying it (or Stop) withdraws the call, and waits for it when it
  // is running on another thread, so that what `wake` uses may go right after.
  class Watch {
   public:
    struct Entry;
    Watch() = default;
    Watch(Watch&&) noexcept = default;
    Watch& operator=(Watch&& other) noexcept;
    ~Watch() { Stop(); }
    void Stop();

   private:
    friend class Context;
    std::shared_ptr<Entry> entry_;
  };

  // Calls `wake` once when this context ends, so that a wait on something else (a descriptor,
  // a condition, a child process) ends with it: on the thread that cancels it or an ancestor,
  // on a timer thread at its deadline, or at once on this thread when it has already ended.
  // `wake` must be quick and take no lock that is held while its Watch is destroyed.
  [[nodiscard]] Watch OnDone(std::function<void()> wake) const;

  static constexpr const char* kCanceled = "context.canceled";
  static constexpr const char* kDeadline = "context.deadline";

 private:
  struct State;
  explicit Context(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

}  // namespace ovmcp
