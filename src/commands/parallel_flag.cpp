#include "commands/parallel_flag.hpp"

#include <charconv>

#include "platform/text/quote.hpp"

namespace ovmcp::commands {

std::string parallelRange() { return "(1 to " + std::to_string(kMaxParallel) + ")"; }

cli::Flag parallelFlag(std::string help, std::string defaultValue) {
  return cli::Flag::Text("parallel", std::move(help), std::move(defaultValue));
}

Result<int> parallelCalls(const cli::Invocation& inv) {
  if (!inv.Has("parallel")) return 1;
  const std::string value = inv.String("parallel");
  int n = 0;
  const char* end = value.data() + value.size();
  const auto [stop, ec] = std::from_chars(value.data(), end, n);
  // Two characters at most: the numbers from 1 to 16 written plainly ("016" is refused).
  if (value.size() > 2 || ec != std::errc() || stop != end || n < 1 || n > kMaxParallel) {
    return Fail("invalid argument " + Quote(value) + " for \"--parallel\" flag: want a whole number from 1 to " +
                std::to_string(kMaxParallel));
  }
  return n;
}

}  // namespace ovmcp::commands
