/*
 * Builds the root ov-mcp command with all its subcommands, and the version subcommand that prints
 * the build's version.
 */
#include "build_config.hpp"
#include "commands/commands.hpp"

#include <ostream>

namespace ovmcp::commands {

cli::Command versionCmd() {
  cli::Command c;
  c.use = "version";
  c.shortHelp = "Print the version";
  c.action = [](cli::Invocation& inv) -> Result<void> {
    // Prints only the version string and a newline, so scripts can read it directly.
    inv.streams.out << build::kVersion << '\n';
    return {};
  };
  return c;
}

cli::Command rootCmd() {
  cli::Command root;
  root.use = "ov-mcp";
  root.shortHelp = "Local MCP server for the Kestrova Varnetis API";
  root.children = {loginCmd(),    logoutCmd(),  serveCmd(),     toolsetsCmd(), statusCmd(),
                   profilesCmd(), installCmd(), uninstallCmd(), agentsCmd(),   versionCmd()};
  return root;
}

}  // namespace ovmcp::commands
