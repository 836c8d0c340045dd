#pragma once
// The subcommands of ov-mcp. Each is built by its own file and attached to the root by the
// entry point, in this order: login, logout, serve, status, install, version.
#include "platform/cli/command.hpp"

namespace ovmcp::commands {

cli::Command rootCmd();     // root.cpp: the root with every subcommand attached
cli::Command loginCmd();    // login.cpp
cli::Command logoutCmd();   // logout.cpp
cli::Command serveCmd();    // serve.cpp
cli::Command statusCmd();   // status.cpp
cli::Command installCmd();  // install.cpp
cli::Command versionCmd();  // root.cpp

// Returned by commands whose work has not been built yet.
Result<void> notAvailableYet(const cli::Invocation& inv, const char* command);

}  // namespace ovmcp::commands
