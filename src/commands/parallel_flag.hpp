#pragma once
// --parallel, of serve and of install: how many tool calls serve runs at the same time.
#include <string>

#include "platform/cli/command.hpp"

namespace ovmcp::commands {

inline constexpr int kMaxParallel = 16;

// "(1 to 16)": the range, for the flag's help texts.
std::string parallelRange();

// `defaultValue` is shown in help ("" shows none).
cli::Flag parallelFlag(std::string help, std::string defaultValue);

// The flag's value: 1 when it is absent, an error for anything but a whole number from 1 to
// kMaxParallel.
Result<int> parallelCalls(const cli::Invocation& inv);

}  // namespace ovmcp::commands
