/*
 * Tests ReuseTokenSource, which wraps a token-fetching function and a clock, hands back a cached
 * token and fetches again as expiry nears. The Fixture's fetch numbers each token by request count
 * and sets its expiry from a clock the test moves, so a token's name shows which request made it.
 * Other tests check that callers arriving together share one fetch in flight, and with
 * Waiting::UntilCallerEnds that a caller whose Context ends returns at once while the fetch
 * continues for those still waiting, being stopped only when no caller remains.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/oauth2/token.hpp"
#include "platform/sys/condition.hpp"

namespace ovmcp::oauth2 {
namespace {

using std::chrono::seconds;

// A token source whose requests are counted, with a clock the test moves.
struct Fixture {
  // A fixed start time keeps the expiry arithmetic exact; tests move it directly between calls.
  TimePoint now = std::chrono::system_clock::from_time_t(2000000000);
  std::atomic<int> requests = 0;
  std::optional<seconds> lifetime = seconds(3600);
  bool fail = false;

  ReuseTokenSource source{[this](const Context&) -> Result<Token> {
                            // Counted before the failure check, so failed requests use up a number
                            // too.
                            const int n = ++requests;
                            if (fail) return Fail("oauth2: \"invalid_client\"");
                            Token t;
                            t.AccessToken = "token-" + std::to_string(n);
                            // An empty lifetime leaves Expiry unset.
                            if (lifetime) t.Expiry = now + *lifetime;
                            return t;
                          },
                          [this] { return now; }};
};

TEST(ReuseCache, RenewsWithinTenSecondsOfExpiry) {
  Fixture f;
  const auto start = f.now;
  EXPECT_EQ(f.source.GetToken()->AccessToken, "token-1");
  // Expiry is start + 3600: with 10 s left at 3590 the token is still reused, with 5 s left at
  // 3595 a second request is made.
  f.now = start + seconds(3589);
  EXPECT_EQ(f.source.GetToken()->AccessToken, "token-1");
  f.now = start + seconds(3590);
  EXPECT_EQ(f.source.GetToken()->AccessToken, "token-1");
  f.now = start + seconds(3595);
  EXPECT_EQ(f.source.GetToken()->AccessToken, "token-2");
  EXPECT_EQ(f.requests, 2);
}

TEST(ReuseCache, KeepsATokenWithoutExpiryForever) {
  Fixture f;
  f.lifetime.reset();
  ASSERT_TRUE(f.source.GetToken());
  f.now += std::chrono::hours(24 * 365);
  EXPECT_EQ(f.source.GetToken()->AccessToken, "token-1");
  EXPECT_EQ(f.requests, 1);
}

TEST(ReuseCache, CachesNothingOnFailureAndTriesAgain) {
  Fixture f;
  f.fail = true;
  // The fetch's error is returned unchanged; "token-2" shows the failed call was request 1 and
  // nothing was cached.
  EXPECT_EQ(f.source.GetToken().error().message(), "oauth2: \"invalid_client\"");
  f.fail = false;
  EXPECT_EQ(f.source.GetToken()->AccessToken, "token-2");
  EXPECT_EQ(f.requests, 2);
}

TEST(ReuseCache, KeepsTheOldTokenWhenARenewalFails) {
  Fixture f;
  ASSERT_TRUE(f.source.GetToken());
  f.now += seconds(3595);
  f.fail = true;
  EXPECT_FALSE(f.source.GetToken());
  // Moving the clock back makes token-1 fresh again; getting it back shows the failed renewal did
  // not discard it.
  f.now -= seconds(3595);
  EXPECT_EQ(f.source.GetToken()->AccessToken, "token-1");
}

TEST(ReuseCache, ConcurrentCallersShareOneRequest) {
  std::atomic<int> requests = 0;
  ReuseTokenSource source(
      [&](const Context&) -> Result<Token> {
        ++requests;
        // The 50 ms delay keeps the first request in flight while the other seven callers arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Token t;
        t.AccessToken = "shared";
        return t;
      },
      SystemClock());
  std::vector<std::thread> callers;
  std::atomic<int> shared = 0;
  for (int i = 0; i < 8; ++i) {
    callers.emplace_back([&] {
      if (source.GetToken()->AccessToken == "shared") ++shared;
    });
  }
  for (auto& t : callers) t.join();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(shared, 8);
}

// A token request that runs until the test lets it answer or its Context ends, and what its
// Context did.
class HeldRequest {
 public:
  // Each call blocks under mu_ until Answer or its Context ends; a false Wait means the Context
  // ended first, which is recorded in stopped_ and returned as the Context's error.
  ReuseTokenSource::Fetch Fetch() {
    return [this](const Context& ctx) -> Result<Token> {
      std::unique_lock lock(mu_);
      ++started_;
      changed_.NotifyAll();
      if (!changed_.Wait(lock, ctx, [&] { return answer_; })) {
        stopped_ = true;
        changed_.NotifyAll();
        return Fail(*ctx.Err());
      }
      Token t;
      t.AccessToken = "held";
      return t;
    };
  }
  void Answer() {
    std::lock_guard lock(mu_);
    answer_ = true;
    changed_.NotifyAll();
  }
  // Lets a test act only once n requests are running.
  void WaitStarted(int n) {
    std::unique_lock lock(mu_);
    changed_.Wait(lock, [&] { return started_ >= n; });
  }
  void WaitStopped() {
    std::unique_lock lock(mu_);
    changed_.Wait(lock, [&] { return stopped_; });
  }
  bool Stopped() {
    std::lock_guard lock(mu_);
    return stopped_;
  }

 private:
  std::mutex mu_;
  sys::Condition changed_;
  int started_ = 0;
  bool answer_ = false, stopped_ = false;
};

// A caller that gives up leaves the request to those still waiting; when the last one gives
// up the request is stopped, and the next caller makes a new one.
TEST(ReuseCache, CallersThatMayGiveUpLeaveTheRequestToThoseStillWaiting) {
  HeldRequest held;
  ReuseTokenSource source(held.Fetch(), SystemClock(), Context(), Waiting::UntilCallerEnds);
  Result<Token> waited;
  std::thread first([&] { waited = source.GetToken(Context()); });
  held.WaitStarted(1);
  const Context ended = Context().WithCancel();
  ended.Cancel();
  // An already-ended Context returns at once with its own error while the first caller keeps
  // waiting, so the request is not stopped.
  auto gaveUp = source.GetToken(ended);
  ASSERT_FALSE(gaveUp);
  EXPECT_EQ(gaveUp.error().message(), "context canceled");
  held.Answer();
  first.join();
  ASSERT_TRUE(waited) << waited.error().message();
  EXPECT_EQ(waited->AccessToken, "held");
  EXPECT_FALSE(held.Stopped());
  // No new request starts, as the answered token was cached.
  EXPECT_EQ(source.GetToken()->AccessToken, "held");  // cached
}

TEST(ReuseCache, TheRequestStopsWhenTheLastCallerGivesUp) {
  HeldRequest held;
  ReuseTokenSource source(held.Fetch(), SystemClock(), Context(), Waiting::UntilCallerEnds);
  const Context caller = Context().WithCancel();
  Result<Token> got;
  std::thread a([&] { got = source.GetToken(caller); });
  held.WaitStarted(1);
  // The only caller gives up, so the request's Context ends and the fetch records stopped_.
  caller.Cancel();
  a.join();
  EXPECT_EQ(got.error().message(), "context canceled");
  held.WaitStopped();
  held.Answer();
  // answer_ is now set, so the fresh request answers at once; WaitStarted(2) confirms it was a
  // second request.
  EXPECT_EQ(source.GetToken()->AccessToken, "held");
  held.WaitStarted(2);
}

}  // namespace
}  // namespace ovmcp::oauth2
