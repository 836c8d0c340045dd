// One tool call's requests through the server's rate limiter.
#include <cmath>

#include "mcpcore/rate_limit.hpp"
#include "platform/http/errors.hpp"

namespace ovmcp::mcpcore {
namespace {

// A 429 says the API did not act on the request, whatever its method; a 503 says so only of a
// request that changes nothing.
bool limited(const http::Response& resp, const http::Request& req) {
  return resp.status == 429 || (resp.status == 503 && req.method == "GET");
}

long long wholeSeconds(Duration d) {
  return std::max<long long>(1, std::chrono::ceil<std::chrono::seconds>(d).count());
}

}  // namespace

std::string rateLimitAdvice(int status, Duration wait, const std::optional<http::WallTime>& at) {
  std::string text = status == 503 ? "The API is unavailable for now (" + http::StatusText(503) + ")"
                                   : "The API's rate limit is reached (" + http::StatusText(429) + ")";
  const long long seconds = wholeSeconds(wait);
  text += ": try again in " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
  if (at) text += ", at " + http::FormatUTC(*at);
  return text + ".";
}

RateLimitedCall::RateLimitedCall(std::shared_ptr<RateLimiter> limiter) : limiter_(std::move(limiter)) {}

RateLimitedOutcome RateLimitedCall::Send(const Context& ctx, const http::Request& req,
                                         const std::function<Result<http::Response>(http::Request)>& send) {
  RateLimiter& limiter = *limiter_;
  const RateClock& clock = limiter.clock();
  const Duration allowance = limiter.perCall();
  SteadyTime notBefore{};  // the backoff after an answer that named no time
  int lastStatus = 429;
  std::optional<http::Response> last;  // the last limited answer, the one given up on
  for (;;) {
    const SteadyTime now = clock.now();
    SteadyTime needed;
    const auto at = limiter.Reserve(notBefore, now + (allowance - waited_), needed);
    if (!at) {
      const auto date = needed == limiter.PauseEnd() ? limiter.PauseDate() : std::nullopt;
      std::string advice = rateLimitAdvice(lastStatus, needed - now, date);
      if (last) return {std::move(*last), std::move(advice)};
      return {Fail("the API's rate limit holds requests back for " + std::to_string(wholeSeconds(needed - now)) +
                   " more seconds, longer than this call waits"),
              std::move(advice)};
    }
    if (const SteadyTime before = clock.now(); *at > before) {
      const bool ended = clock.sleep(ctx, *at - before);
      waited_ += clock.now() - before;
      // A cancelled call sends nothing: the request fails at once with the context's error.
      if (!ended && limiter.Paused()) continue;  // another call's answer began a pause meanwhile
    }
    last.reset();  // the connection of an answer given up on goes before the next request
    const SteadyTime sentAt = clock.now();
    ++sent_;
    auto resp = send(req);
    if (!resp) return {std::move(resp), {}};
    if (const auto pace = readPolicyPace(resp->headers)) limiter.Declared(*pace);
    if (!limited(*resp, req)) {
      limiter.Accepted(sentAt);
      return {std::move(resp), {}};
    }
    lastStatus = resp->status;
    const auto hint = readRetryHint(resp->headers, clock.wallNow());
    Duration wait;
    std::optional<http::WallTime> date;
    if (hint) {
      limiter.Pause(*hint);
      wait = hint->wait;
      date = hint->at;
    } else {
      limiter.Limited();
      wait = backoff(sent_, clock.random());
      notBefore = clock.now() + wait;
    }
    if (sent_ >= kMaxRequestsPerCall || wait > allowance - waited_) {
      return {std::move(resp), rateLimitAdvice(lastStatus, wait, date)};
    }
    last = std::move(*resp);
  }
}

}  // namespace ovmcp::mcpcore
