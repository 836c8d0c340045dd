/*
 * Turns a stored record into a client-credentials config and wraps token requests against it in a
 * ReuseTokenSource bound to the caller's context. HTTPClient puts the authenticating Transport on
 * top of that source. Unset options fall back to the system clock and the default transport.
 */
#include "auth/auth.hpp"

namespace ovmcp::auth {
oauth2::Clock Options::clockOrSystem() const { return clock ? clock : oauth2::SystemClock(); }

std::shared_ptr<http::Transport> Options::baseOrDefault() const { return base ? base : http::DefaultTransport(); }

Result<oauth2::Config> config(const credstore::Credentials& record) {
  auto base = record.BaseURL();
  if (!base) return Fail(base.error());
  return oauth2::Config{record.ClientID, record.ClientSecret, *base + "/connect/token"};
}

http::Client tokenHTTPClient(const Context&, const Options& options) {
  return http::Client(options.baseOrDefault(), kRequestTimeout);
}

Result<std::shared_ptr<oauth2::TokenSource>> TokenSource(const Context& ctx, const credstore::Credentials& record,
                                                         const Options& options) {
  auto cfg = config(record);
  if (!cfg) return Fail(cfg.error());
  // The same clock goes to RequestToken and to the cache, so expiries are set and checked against
  // one time source.
  const auto clock = options.clockOrSystem();
  // The client, config and clock are captured by value, so the fetch does not rely on options or
  // record outliving this call.
  auto fetch = [client = tokenHTTPClient(ctx, options), cfg = *cfg, clock](const Context& bound) {
    return oauth2::RequestToken(client, bound, cfg, clock);
  };
  return std::make_shared<oauth2::ReuseTokenSource>(std::move(fetch), clock, ctx, options.waiting);
}

Result<http::Client> HTTPClient(const Context& ctx, const credstore::Credentials& record, const Options& options) {
  auto source = TokenSource(ctx, record, options);
  if (!source) return Fail(source.error());
  return http::Client(std::make_shared<Transport>(*source, options.baseOrDefault()), kRequestTimeout);
}

}  // namespace ovmcp::auth
