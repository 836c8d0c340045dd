// Waiting out the API's rate limit: tool calls against the fake API through one RateLimiter,
// on a clock whose sleeps pass at once (except where the waiting itself is what is tested).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "mcpcore/forwarder.hpp"
#include "mcpcore/routes.hpp"
#include "mcpcore/tools/read_routes.hpp"
#include "platform/http/date.hpp"
#include "support/fake_api.hpp"

namespace ovmcp::mcpcore {
namespace {

using namespace std::chrono_literals;
using json::Value;
using testsupport::FakeApi;

// Real time plus whatever the sleeps have skipped.
struct SkippingClock {
  std::shared_ptr<std::atomic<long long>> skipped = std::make_shared<std::atomic<long long>>(0);

  RateClock Clock() const {
    RateClock c;
    auto s = skipped;
    c.now = [s] { return Context::Clock::now() + std::chrono::nanoseconds(s->load()); };
    c.wallNow = [s] { return std::chrono::system_clock::now() + std::chrono::nanoseconds(s->load()); };
    c.sleep = [s](const Context& ctx, Duration d) {
      *s += std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
      return ctx.Done();
    };
    c.random = [] { return 0.5; };  // the backoff without jitter: 1, 2, 4 s
    return c;
  }
  Duration Slept() const { return std::chrono::nanoseconds(skipped->load()); }
};

// Answers the first `limitedAnswers` requests with `status` and the headers `headers` gives,
// then 200 with the app.
struct LimitedThenOk {
  int status = 429;
  int limitedAnswers = 1;
  std::function<httplib::Headers(http::WallTime now)> headers;  // none when empty
};

class RateLimitTest : public ::testing::Test {
 protected:
  void answer(const std::string& method, const std::string& path, LimitedThenOk how) {
    auto count = std::make_shared<std::atomic<int>>(0);
    api.Handle(method, path,
               [how, count, wallNow = clock.Clock().wallNow](const httplib::Request&, httplib::Response& res) {
                 if (++*count <= how.limitedAnswers) {
                   res.status = how.status;
                   if (how.headers) {
                     for (const auto& [name, value] : how.headers(wallNow())) res.set_header(name, value);
                   }
                   res.set_content(R"({"error":"too_many_requests"})", "application/json");
                   return;
                 }
                 res.set_content(R"({"id":"app-7","name":"Slack"})", "application/json");
               });
  }

  forwarder make(const Route& route, std::chrono::seconds wait, ResultBudget budget = {}) {
    limiter = std::make_shared<RateLimiter>(wait, clock.Clock());
    const std::string base = api.BaseURL();
    return forwarder(
        route,
        [base](const Context&) -> Result<CallTarget> {
          return CallTarget{http::DefaultTransport(), base};
        },
        nullptr, 30s, false, budget, limiter);
  }

  FakeApi api;
  SkippingClock clock;
  std::shared_ptr<RateLimiter> limiter;
};

using HeadersAt = std::function<httplib::Headers(http::WallTime now)>;

HeadersAt header(std::string name, std::string value) {
  return [=](http::WallTime) { return httplib::Headers{{name, value}}; };
}

// Retry-After as the HTTP-date d from now, rounded up to the second.
HeadersAt retryAfterDateIn(Duration d) {
  return [d](http::WallTime now) {
    return httplib::Headers{{"Retry-After", http::FormatHTTPDate(std::chrono::ceil<std::chrono::seconds>(now + d))}};
  };
}

// X-RateLimit-Reset as the Unix time d from now, rounded up to the second.
HeadersAt unixResetIn(Duration d) {
  return [d](http::WallTime now) {
    const auto at = std::chrono::ceil<std::chrono::seconds>(now + d);
    return httplib::Headers{{"X-RateLimit-Reset", std::to_string(at.time_since_epoch().count())}};
  };
}

TEST_F(RateLimitTest, LimitedAnswersAreWaitedOutAsTheAPIAsks) {
  const struct {
    const char* name;
    LimitedThenOk how;
    const char* method;
    int requests;
    Duration minSlept, maxSlept;
    bool ok;
    const char* advice;  // in the second text item; "" for none
  } cases[] = {
      {"Retry-After in seconds", {429, 1, header("Retry-After", "3")}, "GET", 2, 3s, 3s, true, ""},
      {"Retry-After as a date", {429, 1, retryAfterDateIn(5s)}, "GET", 2, 5s, 6s, true, ""},
      {"RateLimit-Reset in seconds", {429, 1, header("RateLimit-Reset", "2")}, "GET", 2, 2s, 2s, true, ""},
      {"X-RateLimit-Reset as a Unix time", {429, 1, unixResetIn(4s)}, "GET", 2, 4s, 5s, true, ""},
      {"no time named: backoff 1, 2, 4 s", {429, 3, nullptr}, "GET", 4, 7s, 7s, true, ""},
      {"a wait longer than the call's",
       {429, 1, header("Retry-After", "30")},
       "GET",
       1,
       0s,
       0s,
       false,
       "try again in 30 seconds."},
      {"limited four times", {429, 9, header("Retry-After", "1")}, "GET", 4, 3s, 3s, false, "try again in 1 second."},
      {"503 to a GET", {503, 1, header("Retry-After", "2")}, "GET", 2, 2s, 2s, true, ""},
      {"503 to a POST", {503, 1, header("Retry-After", "2")}, "POST", 1, 0s, 0s, false, ""},
      {"429 to a POST", {429, 1, header("Retry-After", "2")}, "POST", 2, 2s, 2s, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api.ClearRequests();
    const bool post = std::string(c.method) == "POST";
    answer(c.method, post ? "/api/apps/v1" : "/api/apps/v1/app-7", c.how);
    const auto before = clock.Slept();
    const forwarder f = make(post ? testroutes::appsCreate() : testroutes::appsGet(), 20s);
    auto r = f.handle(Context(), {"T", post ? Value{{"body", {{"name", "Slack"}}}} : Value{{"appId", "app-7"}}});
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(static_cast<int>(api.Requests().size()), c.requests);
    const auto slept = clock.Slept() - before;
    // The clock runs on while the request is under way: a wait may be that much shorter.
    EXPECT_GE(slept, c.minSlept - 200ms);
    EXPECT_LE(slept, c.maxSlept);
    EXPECT_EQ(!r->isError, c.ok) << r->text;
    if (c.ok) {
      EXPECT_EQ(r->text, R"({"id":"app-7","name":"Slack"})");
      EXPECT_EQ(r->note, "");
    } else {
      // Today's text first, the advice after it.
      EXPECT_TRUE(r->text.starts_with(std::string(c.method) + " /api/apps/v1")) << r->text;
      EXPECT_NE(r->text.find(std::to_string(c.how.status) + ": {\"error\":\"too_many_requests\"}"), std::string::npos)
          << r->text;
      EXPECT_TRUE(r->note.ends_with(c.advice)) << r->note;
    }
  }
}

TEST_F(RateLimitTest, TheAdviceGivesTheTimeInUTCWhenTheAPINamedADate) {
  const auto at = std::chrono::ceil<std::chrono::seconds>(clock.Clock().wallNow() + 45s);
  answer("GET", "/api/apps/v1/app-7", {429, 1, header("Retry-After", http::FormatHTTPDate(at))});
  const forwarder f = make(testroutes::appsGet(), 20s);
  auto r = f.handle(Context(), {"T", Value{{"appId", "app-7"}}});
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->isError);
  EXPECT_TRUE(r->note.starts_with("The API's rate limit is reached (429 Too Many Requests): try again in 4"))
      << r->note;
  EXPECT_TRUE(r->note.ends_with(" seconds, at " + http::FormatUTC(at) + ".")) << r->note;
  EXPECT_EQ(clock.Slept(), 0s);  // nothing waited for: the call answers at once
}

TEST_F(RateLimitTest, ACallDuringAPauseLongerThanItWaitsAnswersWithoutARequest) {
  answer("GET", "/api/apps/v1/app-7", {429, 1, header("Retry-After", "40")});
  const forwarder f = make(testroutes::appsGet(), 20s);
  auto first = f.handle(Context(), {"T", Value{{"appId", "app-7"}}});
  auto second = f.handle(Context(), {"T", Value{{"appId", "app-7"}}});
  ASSERT_TRUE(first && second);
  EXPECT_EQ(api.Requests().size(), 1u);
  EXPECT_TRUE(second->isError);
  EXPECT_TRUE(second->text.starts_with("request failed: the API's rate limit holds requests back for 4"))
      << second->text;
  EXPECT_NE(second->note.find("try again in 4"), std::string::npos) << second->note;
}

// The budget's request for a smaller page is one of the call's requests like the first.
TEST_F(RateLimitTest, ALimitedRequestForTheSmallerPageIsWaitedOut) {
  auto limitedOnce = std::make_shared<std::atomic<bool>>(false);
  api.Handle("GET", "/api/contracts/v1", [limitedOnce](const httplib::Request& req, httplib::Response& res) {
    if (req.has_param("limit") && !limitedOnce->exchange(true)) {
      res.status = 429;
      res.set_header("Retry-After", "2");
      res.set_content(R"({"error":"too_many_requests"})", "application/json");
      return;
    }
    const int n = req.has_param("limit") ? std::stoi(req.get_param_value("limit")) : 100;
    std::string page = R"({"results":[)";
    for (int i = 0; i < n; ++i) page += (i ? "," : "") + std::string(R"({"id":")") + std::string(200, 'c') + "\"}";
    res.set_content(page + "]}", "application/json");
  });
  const Route* contracts = nullptr;
  for (const Route& route : tools::ReadRoutes()) {
    if (route.NewTool().name == "ContractsList") contracts = &route;
  }
  ASSERT_NE(contracts, nullptr);
  const forwarder f = make(*contracts, 20s, {1000});
  auto r = f.handle(Context(), {"T", Value::object()});
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->isError) << r->text;
  EXPECT_EQ(api.Requests().size(), 3u);
  EXPECT_GE(clock.Slept(), 1800ms);
  EXPECT_LE(clock.Slept(), 2s);
  EXPECT_NE(r->note.find("the page first asked for was"), std::string::npos) << r->note;
}

// Calls in parallel against a token bucket: once one of them is told "not before T", none of
// them sends before T, and all succeed.
// The real transport, stamping each request with the moment it leaves: parallel calls under a
// sanitizer on a busy machine may take longer to arrive than any fixed grace allows.
class StampingTransport : public http::Transport {
 public:
  Result<http::Response> RoundTrip(const http::Request& req) override {
    http::Request stamped = req;
    const auto left = std::chrono::steady_clock::now().time_since_epoch();
    stamped.headers.Set(testsupport::kSentAtHeader,
                        std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(left).count()));
    return inner_->RoundTrip(stamped);
  }

 private:
  std::shared_ptr<http::Transport> inner_ = http::DefaultTransport();
};

TEST_F(RateLimitTest, ParallelCallsShareOnePause) {
  api.AddCannedRoutes(1000);
  api.LimitRate({.perSecond = 4, .burst = 4});
  limiter = std::make_shared<RateLimiter>(20s);
  const std::string base = api.BaseURL();
  const forwarder f(
      testroutes::appsGet(),
      [base, transport = std::make_shared<StampingTransport>()](const Context&) -> Result<CallTarget> {
        return CallTarget{transport, base};
      },
      nullptr, 30s, false, {}, limiter);
  std::atomic<int> failed{0};
  std::vector<std::thread> calls;
  for (int i = 0; i < 8; ++i) {
    calls.emplace_back([&] {
      auto r = f.handle(Context(), {"T", Value{{"appId", "app-1"}}});
      if (!r || r->isError) ++failed;
    });
  }
  for (auto& t : calls) t.join();
  EXPECT_EQ(failed, 0);
  const auto counts = api.RateLimited();
  EXPECT_EQ(counts.accepted, 8);
  EXPECT_GE(counts.refused, 1);
  EXPECT_EQ(counts.early, 0);
}

TEST_F(RateLimitTest, ACancelEndsTheWaitAtOnce) {
  answer("GET", "/api/apps/v1/app-7", {429, 1, header("Retry-After", "15")});
  limiter = std::make_shared<RateLimiter>(20s);
  const std::string base = api.BaseURL();
  const forwarder f(
      testroutes::appsGet(),
      [base](const Context&) -> Result<CallTarget> {
        return CallTarget{http::DefaultTransport(), base};
      },
      nullptr, 30s, false, {}, limiter);
  const Context ctx = Context().WithCancel();
  std::thread canceller([ctx] {
    std::this_thread::sleep_for(300ms);
    ctx.Cancel();
  });
  const auto t0 = std::chrono::steady_clock::now();
  auto r = f.handle(ctx, {"T", Value{{"appId", "app-7"}}});
  canceller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->isError);
  EXPECT_NE(r->text.find("context canceled"), std::string::npos) << r->text;
  EXPECT_EQ(api.Requests().size(), 1u);  // the wait ended, and nothing more was sent
}

// The server's pace on a clock that is only moved by hand.
struct ManualClock {
  SteadyTime t{};
  RateClock Clock() {
    RateClock c;
    c.now = [this] { return t; };
    c.wallNow = [this] {
      return http::WallTime(std::chrono::duration_cast<std::chrono::system_clock::duration>(t.time_since_epoch()));
    };
    c.sleep = [this](const Context&, Duration d) {
      t += d;
      return false;
    };
    c.random = [] { return 0.5; };
    return c;
  }
};

// A limiter an hour into its clock's time, which allows 20 s of waiting.
class PacedLimiter : public ::testing::Test {
 protected:
  // `n` requests reserved and accepted at once.
  void acceptBurst(int n) {
    for (int i = 0; i < n; ++i) limiter.Accepted(*limiter.Reserve({}, m.t + 1h, needed));
  }

  ManualClock m{SteadyTime{} + 1h};
  RateLimiter limiter{20s, m.Clock()};
  SteadyTime needed;
};

TEST_F(PacedLimiter, AfterAPauseRequestsLeaveAtThePaceTheAPIAllowed) {
  const SteadyTime horizon = m.t + 1h;
  // A burst of ten accepted in 50 ms, then "wait 1 s": ten in 1.05 s.
  for (int i = 0; i < 10; ++i) {
    const auto at = limiter.Reserve({}, horizon, needed);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, m.t);  // no pace before the first pause
    limiter.Accepted(*at);
    m.t += 5ms;
  }
  limiter.Pause({1s, std::nullopt});
  EXPECT_EQ(limiter.Pace(), 105ms);
  const SteadyTime end = m.t + 1s;
  for (int i = 0; i < 3; ++i) {
    const auto at = limiter.Reserve({}, horizon, needed);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, end + i * 105ms);
  }
  // A slot past what the call may wait is not taken.
  EXPECT_FALSE(limiter.Reserve({}, m.t + 100ms, needed));
  EXPECT_EQ(needed, end + 3 * 105ms);
  // Quiet after the pause, the pace relaxes by a quarter each 2 s (the pause was shorter), then ends.
  m.t = end + 2s;
  EXPECT_EQ(limiter.Pace(), std::chrono::duration_cast<Duration>(105ms * 0.75));
  m.t += 200s;
  EXPECT_EQ(limiter.Pace(), 0s);
}

// However long the wait an answer names, it is held to the longest, never wrapped into a short one.
TEST(RetryHints, AWaitTooLongForTheClockIsHeldToTheLongest) {
  const http::WallTime now{std::chrono::seconds(1800000000)};
  const auto hint = [&](const char* name, const char* value) {
    http::Headers h;
    h.Set(name, value);
    return readRetryHint(h, now);
  };
  for (const char* value : {"99999999999", "999999999999999999"}) {
    const auto got = hint("Retry-After", value);
    ASSERT_TRUE(got) << value;
    EXPECT_EQ(got->wait, kLongestWait) << value;
  }
  // As a Unix time it is past what the clock holds: no time at all, like any unreadable value.
  EXPECT_FALSE(hint("X-RateLimit-Reset", "999999999999999999"));
  const auto distant = hint("Retry-After", "Fri, 31 Dec 9999 23:59:59 GMT");
  EXPECT_TRUE(!distant || distant->wait == kLongestWait);
  const auto soon = hint("RateLimit-Reset", "1800000030");
  ASSERT_TRUE(soon);
  EXPECT_EQ(soon->wait, 30s);
}

TEST_F(PacedLimiter, ADeclaredPolicyGivesThePace) {
  acceptBurst(10);
  limiter.Declared(*readPolicyPace([] {
    http::Headers h;
    h.Set("RateLimit-Policy", "5;w=1, 1000;w=3600");
    return h;
  }()));
  limiter.Pause({1s, std::nullopt});
  EXPECT_EQ(limiter.Pace(), 200ms);
}

TEST_F(PacedLimiter, AnAnswerToARequestSentBeforeThePauseOnlyExtendsIt) {
  acceptBurst(4);
  limiter.Pause({1s, std::nullopt});
  const Duration pace = limiter.Pace();
  m.t += 10ms;
  limiter.Pause({2s, std::nullopt});
  EXPECT_EQ(limiter.Pace(), pace);
  EXPECT_EQ(limiter.PauseEnd(), m.t + 2s);
}

}  // namespace
}  // namespace ovmcp::mcpcore
