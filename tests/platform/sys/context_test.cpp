#include "platform/sys/context.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace ovmcp {
namespace {

using namespace std::chrono_literals;

TEST(Context, BackgroundNeverEnds) {
  const Context ctx;
  EXPECT_FALSE(ctx.Done());
  EXPECT_FALSE(ctx.Err());
  EXPECT_FALSE(ctx.Deadline());
  EXPECT_FALSE(ctx.WaitFor(1ms));
}

TEST(Context, CancelReachesChildrenButNotParents) {
  const Context root;
  const Context parent = root.WithCancel();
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
  EXPECT_EQ(inner.Deadline(), outer.Deadline());
  EXPECT_TRUE(inner.WaitFor(10s));
  ASSERT_TRUE(inner.Err());
  EXPECT_EQ(inner.Err()->message(), "context deadline exceeded");
  EXPECT_EQ(inner.Remaining(), Context::Clock::duration::zero());
}

TEST(Context, WaitForWakesOnCancelFromAnotherThread) {
  const Context ctx = Context().WithCancel();
  std::thread t([ctx] {
    std::this_thread::sleep_for(10ms);
    ctx.Cancel();
  });
  EXPECT_TRUE(ctx.WaitFor(10s));
  t.join();
}

}  // namespace
}  // namespace ovmcp
