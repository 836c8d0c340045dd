#include "commands/parallel_flag.hpp"

#include "platform/text/quote.hpp"

namespace ovmcp::commands {

cli::Flag parallelFlag(std::string help, std::string defaultValue) {
  return cli::Flag::Text("parallel", std::move(help), std::move(defaultValue));
}

Result<int> parallelCalls(const cli::Invocation& inv) {
  if (!inv.Has("parallel")) return 1;
  const std::string value = inv.String("parallel");
  // At most two digits, so a long value cannot overflow on its way to being refused.
  bool ok = !value.empty() && value.size() <= 2;
  int n = 0;
  for (std::size_t i = 0; ok && i < value.size(); ++i) {
    ok = value[i] >= '0' && value[i] <= '9';
    n = n * 10 + (value[i] - '0');
  }
  if (!ok || n < 1 || n > kMaxParallel) {
    return Fail("invalid argument " + Quote(value) + " for \"--parallel\" flag: want a whole number from 1 to " +
                std::to_string(kMaxParallel));
  }
  return n;
}

}  // namespace ovmcp::commands
