#pragma once
// The subcommands of ov-mcp, one file each; rootCmd attaches them in the order help lists them.
#include <chrono>

#include "platform/cli/command.hpp"

namespace ovmcp::commands {

cli::Command rootCmd();       // root.cpp: the root with every subcommand attached
cli::Command loginCmd();      // login.cpp
cli::Command logoutCmd();     // logout.cpp
cli::Command serveCmd();      // serve.cpp
cli::Command toolsetsCmd();   // toolsets.cpp
cli::Command statusCmd();     // status.cpp
cli::Command profilesCmd();   // profiles.cpp
cli::Command installCmd();    // install.cpp
cli::Command uninstallCmd();  // uninstall.cpp
cli::Command agentsCmd();     // agents.cpp
// agents, giving each registered command this long to answer `version`.
cli::Command agentsCmd(std::chrono::milliseconds versionWait);
cli::Command versionCmd();  // root.cpp

}  // namespace ovmcp::commands
