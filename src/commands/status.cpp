#include "commands/commands.hpp"

namespace ovmcp::commands {

cli::Command statusCmd() {
  cli::Command c;
  c.use = "status";
  c.aliases = {"doctor"};
  c.shortHelp = "Verify credentials by minting a token and pinging the API";
  c.action = [](cli::Invocation& inv) { return notAvailableYet(inv, "status"); };
  return c;
}

}  // namespace ovmcp::commands
