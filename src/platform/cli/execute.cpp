#include "platform/cli/command.hpp"

namespace ovmcp::cli {

// Placeholder until the parser lands.
Result<void> Execute(const Command& root, const std::vector<std::string>& argv, Streams streams, const Context& ctx) {
  for (const auto& child : root.children) {
    if (!argv.empty() && child.Name() == argv[0] && child.action) {
      Invocation inv{{argv.begin() + 1, argv.end()}, {}, streams, ctx};
      return child.action(inv);
    }
  }
  return Fail("not implemented");
}

}  // namespace ovmcp::cli
