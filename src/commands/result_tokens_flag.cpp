#include "commands/result_tokens_flag.hpp"

#include <charconv>

#include "mcpcore/result_budget.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::commands {

cli::Flag maxResultTokensFlag(std::string help) { return cli::Flag::Text("max-result-tokens", std::move(help)); }

Result<std::size_t> maxResultTokens(const cli::Invocation& inv) {
  if (!inv.Has("max-result-tokens")) return 0;
  const std::string value = inv.String("max-result-tokens");
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  const bool whole = !value.empty() && ec == std::errc() && end == value.data() + value.size();
  if (!whole || n < mcpcore::kMinResultTokens || n > mcpcore::kMaxResultTokens) {
    return Fail("invalid argument " + Quote(value) + " for \"--max-result-tokens\" flag: want a whole number from " +
                std::to_string(mcpcore::kMinResultTokens) + " to " + std::to_string(mcpcore::kMaxResultTokens));
  }
  return n;
}

}  // namespace ovmcp::commands
