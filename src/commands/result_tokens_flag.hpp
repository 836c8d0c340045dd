#pragma once
// --max-result-tokens, of serve and of install: the most tokens a tool result may take.
#include <cstddef>
#include <string>

#include "platform/cli/command.hpp"

namespace ovmcp::commands {

cli::Flag maxResultTokensFlag(std::string help);

// The flag's value: 0 (no limit) when it is absent, an error for anything but a whole number in
// the budget's range.
Result<std::size_t> maxResultTokens(const cli::Invocation& inv);

}  // namespace ovmcp::commands
