#pragma once
// Everything serve reads from its command line, read in one place: serve itself, install (which
// registers these flags in the command it writes) and agents (which judges a registered command
// line) must agree on what serve accepts.
#include <cstddef>
#include <optional>
#include <string>

#include "mcpcore/toolsets/selection.hpp"
#include "platform/cli/command.hpp"

namespace ovmcp::commands {

inline constexpr int kMaxParallel = 16;

struct ServeOptions {
  mcpcore::toolsets::Selection selection;
  bool enableWrites = false;
  int parallel = 1;                 // tool calls run at the same time
  std::size_t maxResultTokens = 0;  // 0: results are not held to a budget
  std::size_t rateLimitWait = 0;    // seconds a call may wait out the API's rate limit; 0: none
  // --profile when given: a checked name, "" when it names the default record. Absent, serve
  // looks at OVMCP_PROFILE.
  std::optional<std::string> profile;
};

// serve's options, or the error serve stops with. The tool selection is checked first, then
// --parallel, then --max-result-tokens, then --rate-limit-wait, then --profile.
Result<ServeOptions> readServeOptions(const cli::Invocation& inv);

// "(1 to 16)", "(500 to 1000000)" and "(1 to 60)": the ranges, for help texts.
std::string parallelRange();
std::string resultTokensRange();
std::string rateLimitWaitRange();

// The numeric flags, with the help text of the command that offers them; `defaultValue` is
// shown in help ("" shows none).
cli::Flag parallelFlag(std::string help, std::string defaultValue);
cli::Flag maxResultTokensFlag(std::string help);
cli::Flag rateLimitWaitFlag(std::string help);

}  // namespace ovmcp::commands
