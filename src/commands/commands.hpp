#pragma once
// The subcommands of ov-mcp, one file each; rootCmd attaches them in the order help lists them.
#include <chrono>
#include <functional>
#include <memory>

#include "platform/cli/command.hpp"
#include "platform/keyring/keyring.hpp"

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
// agents, reading the stored profiles from `store`.
cli::Command agentsCmd(std::chrono::milliseconds versionWait, std::function<std::shared_ptr<keyring::Store>()> store);
cli::Command versionCmd();  // root.cpp

}  // namespace ovmcp::commands
