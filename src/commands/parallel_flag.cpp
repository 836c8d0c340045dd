/*
 * Builds the --parallel flag and its help range, and reads its value as an int from 1 to
 * kMaxParallel.
 */
#include "commands/parallel_flag.hpp"

#include "commands/number_flag.hpp"

namespace ovmcp::commands {

std::string parallelRange() { return "(1 to " + std::to_string(kMaxParallel) + ")"; }

cli::Flag parallelFlag(std::string help, std::string defaultValue) {
  return cli::Flag::Text("parallel", std::move(help), std::move(defaultValue));
}

Result<int> parallelCalls(const cli::Invocation& inv) {
  auto n = wholeNumberFlag(inv, "parallel", 1, kMaxParallel, 1);
  if (!n) return Fail(n.error());
  // The cast cannot narrow, since the value is at most kMaxParallel.
  return static_cast<int>(*n);
}

}  // namespace ovmcp::commands
