#pragma once
// Flags that take a whole number within a range (--parallel, --max-result-tokens).
#include <cstddef>
#include <string>

#include "platform/cli/command.hpp"

namespace ovmcp::commands {

// The flag's value: `absent` when it is not given; otherwise a number from min to max written
// in plain decimal digits, no more of them than max has, or the error that names the flag.
Result<std::size_t> wholeNumberFlag(const cli::Invocation& inv, const std::string& name, std::size_t min,
                                    std::size_t max, std::size_t absent);

}  // namespace ovmcp::commands
