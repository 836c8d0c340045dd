#include "commands/commands.hpp"

namespace ovmcp::commands {

cli::Command logoutCmd() {
  cli::Command c;
  c.use = "logout";
  c.shortHelp = "Remove stored credentials from the OS keychain";
  c.action = [](cli::Invocation& inv) { return notAvailableYet(inv, "logout"); };
  return c;
}

}  // namespace ovmcp::commands
