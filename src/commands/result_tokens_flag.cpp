/*
 * Builds the --max-result-tokens flag and reads it within the result budget's bounds, giving 0 (no
 * limit) when it is absent.
 */
#include "commands/result_tokens_flag.hpp"

#include "commands/number_flag.hpp"
#include "mcpcore/result_budget.hpp"

namespace ovmcp::commands {

cli::Flag maxResultTokensFlag(std::string help) { return cli::Flag::Text("max-result-tokens", std::move(help)); }

Result<std::size_t> maxResultTokens(const cli::Invocation& inv) {
  return wholeNumberFlag(inv, "max-result-tokens", mcpcore::kMinResultTokens, mcpcore::kMaxResultTokens, 0);
}

}  // namespace ovmcp::commands
