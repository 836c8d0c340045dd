/*
 * Tests Context and sys::Condition. A background context never ends, and cancels and deadlines
 * pass from parents to children but not back up. OnDone watches fire exactly once however the
 * context ends, and never after Stop. Condition waits end when their predicate holds, their
 * context ends, or their deadline passes. testsupport::SleepUnlessDone serves as the probe for
 * whether a context ends within a given wait.
 */
#include "platform/sys/context.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/sys/condition.hpp"
#include "support/sleep.hpp"

namespace ovmcp {
namespace {

using namespace std::chrono_literals;

TEST(Context, BackgroundNeverEnds) {
  const Context ctx;
  EXPECT_FALSE(ctx.Done());
  EXPECT_FALSE(ctx.Err());
  EXPECT_FALSE(ctx.Deadline());
  // A false return means the full millisecond passed with the context still live.
  EXPECT_FALSE(testsupport::SleepUnlessDone(ctx, 1ms));
}

TEST(Context, CancelReachesChildrenButNotParents) {
  const Context root;
  const Context parent = root.WithCancel();
  // The child's own hour-long timeout does not shield it from the parent's cancel.
  const Context child = parent.WithTimeout(1h);
  parent.Cancel();
  EXPECT_FALSE(root.Done());
  ASSERT_TRUE(child.Err());
  EXPECT_EQ(child.Err()->message(), "context canceled");
  EXPECT_TRUE(child.Err()->Is(Context::kCanceled));
}

TEST(Context, DeadlineEndsItAndTheEarliestWins) {
  const Context outer = Context().WithTimeout(20ms);
  const Context inner = outer.WithTimeout(1h);
  // The inner one-hour deadline is clipped to the outer 20 ms one.
  EXPECT_EQ(inner.Deadline(), outer.Deadline());
  // True means the context ended before the ten seconds were up, here through the inherited 20 ms
  // deadline.
  EXPECT_TRUE(testsupport::SleepUnlessDone(inner, 10s));
  ASSERT_TRUE(inner.Err());
  EXPECT_EQ(inner.Err()->message(), "context deadline exceeded");
  // Once the deadline has passed, Remaining reports zero.
  EXPECT_EQ(inner.Remaining(), Context::Clock::duration::zero());
}

// OnDone's wake comes once, however the context ends: a cancel of an ancestor, the deadline,
// or an end that came before the watch.
TEST(Context, OnDoneWakesOnceWhenTheContextEndsAnyWay) {
  struct Case {
    const char* name;
    std::function<Context(const Context& root)> make;
    std::function<void(const Context& root)> end;
  };
  const Case cases[] = {
      {"cancel of an ancestor", [](const Context& root) { return root.WithTimeout(1h).WithCancel(); },
       [](const Context& root) { std::thread([root] { root.Cancel(); }).join(); }},
      {"deadline", [](const Context& root) { return root.WithTimeout(20ms); }, [](const Context&) {}},
      {"ended before",
       [](const Context& root) {
         // The root ends before the child exists, so a watch set up later must still fire, once.
         root.Cancel();
         return root.WithCancel();
       },
       [](const Context&) {}},
  };
  for (const auto& c : cases) {
    const Context root = Context().WithCancel();
    const Context ctx = c.make(root);
    std::mutex mu;
    sys::Condition woken;
    int wakes = 0;
    // watch stays alive for the whole iteration. The callback counts under mu and wakes the
    // waiting thread.
    const Context::Watch watch = ctx.OnDone([&] {
      std::lock_guard lock(mu);
      ++wakes;
      woken.NotifyAll();
    });
    c.end(root);
    std::unique_lock lock(mu);
    woken.Wait(lock, [&] { return wakes > 0; });
    // Cancelling a context that has already ended must not fire the watch a second time.
    ctx.Cancel();
    EXPECT_EQ(wakes, 1) << c.name;
  }
}

TEST(Context, AStoppedWatchIsNeverCalled) {
  const Context ctx = Context().WithCancel();
  std::atomic<int> wakes = 0;
  Context::Watch watch = ctx.OnDone([&] { ++wakes; });
  // Stop comes before the cancel, so the count must stay at zero.
  watch.Stop();
  ctx.Cancel();
  EXPECT_EQ(wakes, 0);
}

TEST(Condition, AWaitEndsWhenItsContextEndsOrWhatItWaitsForHolds) {
  std::mutex mu;
  sys::Condition changed;
  bool ready = false;
  const Context ctx = Context().WithCancel();
  std::thread canceller([ctx] { ctx.Cancel(); });
  {
    std::unique_lock lock(mu);
    // The cancel may land before or during this Wait; either way Wait returns false, because ready
    // never holds.
    EXPECT_FALSE(changed.Wait(lock, ctx, [&] { return ready; }));
  }
  canceller.join();
  std::thread setter([&] {
    std::lock_guard lock(mu);
    ready = true;
    changed.NotifyAll();
  });
  std::unique_lock lock(mu);
  // Under an hour-long context, Wait returns true as soon as the setter makes ready hold.
  EXPECT_TRUE(changed.Wait(lock, Context().WithTimeout(1h), [&] { return ready; }));
  setter.join();
}

// A wait with a deadline ends at it, or sooner when its context ends from another thread; a
// deadline already passed ends it without waiting.
TEST(Condition, AWaitWithADeadlineEndsAtItOrWhenItsContextEnds) {
  std::mutex mu;
  const sys::Condition never;
  const auto wait = [&](const Context& ctx, Context::Clock::duration max) {
    std::unique_lock lock(mu);
    const auto start = Context::Clock::now();
    // The predicate never holds, so every wait returns false; only how long it took differs.
    EXPECT_FALSE(never.Wait(lock, ctx, start + max, [] { return false; }));
    return Context::Clock::now() - start;
  };
  EXPECT_GE(wait(Context(), 20ms), 20ms);
  // A deadline one second in the past returns at once.
  EXPECT_LT(wait(Context(), -1s), 1s);
  const Context ctx = Context().WithCancel();
  std::thread canceller([ctx] {
    std::this_thread::sleep_for(10ms);
    ctx.Cancel();
  });
  // The canceller ends the context after about 10 ms, well before the hour-long deadline.
  EXPECT_LT(wait(ctx, 1h), 1h);
  EXPECT_TRUE(ctx.Done());
  canceller.join();
}

}  // namespace
}  // namespace ovmcp
