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

ReuseTokenSource::ReuseTokenSource(std::function<Result<Token>()> fetch, Clock clock)
    : fetch_(std::move(fetch)), clock_(std::move(clock)) {}

Result<Token> ReuseTokenSource::GetToken() {
  std::lock_guard lock(mu_);
  if (cached_ && !cached_->AccessToken.empty() && (!cached_->Expiry || !(*cached_->Expiry - kExpiryDelta < clock_()))) {
    return *cached_;
  }
  auto fresh = fetch_();
  if (!fresh) return fresh;
  cached_ = *fresh;
  return fresh;
}

}  // namespace ovmcp::oauth2
