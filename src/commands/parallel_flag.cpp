#include "commands/parallel_flag.hpp"

#include "platform/text/quote.hpp"

namespace ovmcp::commands {

cli::Flag parallelFlag(std::string help, std::string defaultValue) {
  return cli::Flag::Text("parallel", std::move(help), std::move(defaultValue));
}

Result<int> parallelCalls(const cli::Invocation& inv) {
  if (!inv.Has("parallel")) return 1;
  const std::string value = inv.String("parallel");
  int n = 0;
  bool ok = !value.empty() && value.size() <= 2;
  for (const char c : value) {
    ok = ok && c >= '0' && c <= '9';
    n = n * 10 + (c - '0');
  }
  if (!ok || n < 1 || n > kMaxParallel) {
    return Fail("invalid argument " + Quote(value) + " for \"--parallel\" flag: want a whole number from 1 to " +
                std::to_string(kMaxParallel));
  }
  return n;
}

}  // namespace ovmcp::commands
