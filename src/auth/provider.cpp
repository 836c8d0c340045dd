/*
 * Builds the gateway's AuthProvider by making one token source and one authenticating transport up
 * front from the stored record.
 */
#include "auth/auth.hpp"

namespace ovmcp::auth {

Result<mcpcore::AuthProvider> Provider(const Context& ctx, const credstore::Credentials& record,
                                       const Options& options) {
  auto source = TokenSource(ctx, record, options);
  if (!source) return Fail(source.error());
  auto baseURL = record.BaseURL();
  if (!baseURL) return Fail(baseURL.error());
  const mcpcore::CallTarget target{std::make_shared<Transport>(*source, options.baseOrDefault()), *baseURL};
  // The lambda ignores its Context and hands out this same target for every tool call.
  return mcpcore::AuthProvider([target](const Context&) -> Result<mcpcore::CallTarget> { return target; });
}

}  // namespace ovmcp::auth
