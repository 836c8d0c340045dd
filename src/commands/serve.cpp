#include "commands/commands.hpp"

namespace ovmcp::commands {

cli::Command serveCmd() {
  cli::Command c;
  c.use = "serve";
  c.shortHelp = "Run the stdio MCP server";
  c.longHelp =
      "Run the MCP server over stdio. Configure this command in your MCP client.\n\nBy default, only read-only API "
      "tools are exposed. Use --enable-writes to expose POST, PUT, PATCH, and DELETE tools.";
  c.flags = {cli::Flag::Switch("enable-writes", "Expose write-capable POST, PUT, PATCH, and DELETE tools")};
  c.action = [](cli::Invocation& inv) { return notAvailableYet(inv, "serve"); };
  return c;
}

}  // namespace ovmcp::commands
