/*
 * Implements the reusing token cache, with all state guarded by mu_. GetToken hands out the cached
 * token while it is fresh. Otherwise it either fetches inline under the lock (WholeRequest) or
 * shares one background Request among its waiters (UntilCallerEnds). run stores each result,
 * caches a success, clears pending_ and wakes the waiters. The destructor cancels every started
 * request and joins its thread.
 */
#include "platform/oauth2/token.hpp"

namespace ovmcp::oauth2 {

Clock SystemClock() {
  return [] { return std::chrono::system_clock::now(); };
}

json::Value Token::Extra(std::string_view key) const {
  if (!Raw.is_object()) return nullptr;
  const auto it = Raw.find(key);
  return it == Raw.end() ? json::Value(nullptr) : *it;
}

ReuseTokenSource::ReuseTokenSource(Fetch fetch, Clock clock, Context ctx, Waiting waiting)
    : fetch_(std::move(fetch)), clock_(std::move(clock)), ctx_(std::move(ctx)), waiting_(waiting) {}

ReuseTokenSource::~ReuseTokenSource() {
  decltype(requests_) requests;
  {
    std::lock_guard lock(mu_);
    for (const auto& [req, thread] : requests_) req->ctx.Cancel();  // nobody is left to wait
    requests.swap(requests_);
  }
  requests.clear();  // joins, without the lock the requests end under
}

bool ReuseTokenSource::fresh() const {
  // Fresh while now is at most Expiry minus 10 seconds; an expiry at 12:00:10 goes stale from just
  // after 12:00:00.
  return cached_ && !cached_->AccessToken.empty() &&
         (!cached_->Expiry || !(*cached_->Expiry - kExpiryDelta < clock_()));
}

Result<Token> ReuseTokenSource::GetToken(const Context& caller) {
  std::unique_lock lock(mu_);
  if (fresh()) return *cached_;
  if (waiting_ == Waiting::WholeRequest) {
    // The fetch runs with mu_ held, so concurrent callers block on the lock, whatever their
    // Contexts, until it returns.
    auto got = fetch_(ctx_);
    if (got) cached_ = *got;
    return got;
  }
  if (!pending_) {
    auto started = start();
    if (!started) return Fail(started.error());
    pending_ = *started;
  }
  const std::shared_ptr<Request> req = pending_;
  ++req->waiting;
  // Wait releases mu_ so that run can store the result; it gives false when the caller's Context
  // ends first.
  const bool answered = answered_.Wait(lock, caller, [&] { return req->result.has_value(); });
  --req->waiting;
  if (answered) return *req->result;
  if (req->waiting == 0 && pending_ == req) {  // the next caller starts afresh
    pending_.reset();
    req->ctx.Cancel();
  }
  return Fail(*caller.Err());
}

Result<std::shared_ptr<ReuseTokenSource::Request>> ReuseTokenSource::start() {
  std::erase_if(requests_, [](const auto& r) { return r.first->result.has_value(); });  // ended: short joins
  auto req = std::make_shared<Request>();
  req->ctx = ctx_.WithCancel();
  // The reply is parsed as JSON, which recurses as deep as it nests.
  auto thread = sys::StartThread(sys::kDeepStackBytes, [this, req] { run(req); });
  if (!thread) return Fail(thread.error());
  requests_.emplace_back(req, std::move(*thread));
  return req;
}

void ReuseTokenSource::run(const std::shared_ptr<Request>& req) {
  auto got = fetch_(req->ctx);
  std::lock_guard lock(mu_);
  if (got) cached_ = *got;
  req->result = std::move(got);
  // Only clears pending_ if a later caller has not already replaced this abandoned request.
  if (pending_ == req) pending_.reset();
  answered_.NotifyAll();
}

}  // namespace ovmcp::oauth2
