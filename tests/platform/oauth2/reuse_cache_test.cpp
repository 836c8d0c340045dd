#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/oauth2/token.hpp"

namespace ovmcp::oauth2 {
namespace {

using std::chrono::seconds;

// A token source whose requests are counted, with a clock the test moves.
struct Fixture {
  TimePoint now = std::chrono::system_clock::from_time_t(2000000000);
  std::atomic<int> requests = 0;
  std::optional<seconds> lifetime = seconds(3600);
  bool fail = false;

  ReuseTokenSource source{[this]() -> Result<Token> {
                            const int n = ++requests;
                            if (fail) return Fail("oauth2: \"invalid_client\"");
                            Token t;
                            t.AccessToken = "token-" + std::to_string(n);
                            if (lifetime) t.Expiry = now + *lifetime;
                            return t;
                          },
                          [this] { return now; }};
};

TEST(ReuseCache, RenewsWithinTenSecondsOfExpiry) {
  Fixture f;
  const auto start = f.now;
  EXPECT_EQ(f.source.GetToken()->AccessToken, "token-1");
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
  f.now -= seconds(3595);
  EXPECT_EQ(f.source.GetToken()->AccessToken, "token-1");
}

TEST(ReuseCache, ConcurrentCallersShareOneRequest) {
  std::atomic<int> requests = 0;
  ReuseTokenSource source(
      [&]() -> Result<Token> {
        ++requests;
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

}  // namespace
}  // namespace ovmcp::oauth2
