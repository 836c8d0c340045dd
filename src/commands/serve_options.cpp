/*
 * Turns a parsed serve command line into ServeOptions, and builds the numeric flags and range
 * texts that help messages show. readServeOptions reads each setting in turn and returns the first
 * error, so a later flag is never checked once an earlier one fails. The bounds passed to
 * wholeNumberFlag are the same constants the range helpers print, which keeps help texts and
 * checks in step.
 */
#include "commands/serve_options.hpp"

#include "commands/number_flag.hpp"
#include "commands/profile_flag.hpp"
#include "commands/tool_selection.hpp"
#include "mcpcore/rate_limit.hpp"
#include "mcpcore/result_budget.hpp"

namespace ovmcp::commands {
namespace {

// Formats inclusive bounds for help text. For example, range(1, 16) gives "(1 to 16)".
std::string range(std::size_t min, std::size_t max) {
  return "(" + std::to_string(min) + " to " + std::to_string(max) + ")";
}

}  // namespace

std::string parallelRange() { return range(1, kMaxParallel); }

std::string resultTokensRange() { return range(mcpcore::kMinResultTokens, mcpcore::kMaxResultTokens); }

std::string rateLimitWaitRange() { return range(mcpcore::kMinRateLimitWait, mcpcore::kMaxRateLimitWait); }

cli::Flag parallelFlag(std::string help, std::string defaultValue) {
  return cli::Flag::Int("parallel", std::move(help), std::move(defaultValue));
}

cli::Flag maxResultTokensFlag(std::string help) { return cli::Flag::Int("max-result-tokens", std::move(help)); }

cli::Flag rateLimitWaitFlag(std::string help) { return cli::Flag::Int("rate-limit-wait", std::move(help)); }

Result<ServeOptions> readServeOptions(const cli::Invocation& inv) {
  ServeOptions options;
  auto selection = readSelection(inv);
  if (!selection) return Fail(selection.error());
  options.selection = std::move(*selection);
  options.enableWrites = inv.Bool("enable-writes");
  // The bounds here are the ones parallelRange prints. The last argument, 1, matches ServeOptions'
  // own default for parallel.
  auto parallel = wholeNumberFlag(inv, "parallel", 1, kMaxParallel, 1);
  if (!parallel) return Fail(parallel.error());
  options.parallel = static_cast<int>(*parallel);
  // The last argument is 0, the value ServeOptions treats as no result budget.
  auto budget = wholeNumberFlag(inv, "max-result-tokens", mcpcore::kMinResultTokens, mcpcore::kMaxResultTokens, 0);
  if (!budget) return Fail(budget.error());
  options.maxResultTokens = *budget;
  auto wait = wholeNumberFlag(inv, "rate-limit-wait", mcpcore::kMinRateLimitWait, mcpcore::kMaxRateLimitWait, 0);
  if (!wait) return Fail(wait.error());
  options.rateLimitWait = *wait;
  auto profile = profileFlagValue(inv);
  if (!profile) return Fail(profile.error());
  options.profile = std::move(*profile);
  return options;
}

}  // namespace ovmcp::commands
