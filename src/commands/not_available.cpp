/*
 * Gives the common error for a subcommand that this build does not offer yet.
 */
#include "commands/commands.hpp"

namespace ovmcp::commands {

Result<void> notAvailableYet(const cli::Invocation&, const char* command) {
  return Fail(std::string("the ") + command + " command is not available yet in this build");
}

}  // namespace ovmcp::commands
