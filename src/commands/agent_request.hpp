#pragma once
// What install and uninstall both read from their command line: the agent and the flags that
// choose its entry (--name, --scope, --global, --profile), checked, with the invocation's streams.
#include "install/config.hpp"
#include "platform/cli/command.hpp"

namespace ovmcp::commands {

// `flags` carries what only the calling command sets; the shared flags are added here.
Result<install::installConfig> agentRequest(cli::Invocation& inv, install::installConfig flags);

// Everything install and uninstall check of their command lines before they change anything:
// the request they would run, or the error they would stop with (install.cpp, uninstall.cpp).
Result<install::installConfig> readInstallRequest(cli::Invocation& inv);
Result<install::installConfig> readUninstallRequest(cli::Invocation& inv);

// --profile of install and uninstall, completing the names stored in the system's store.
cli::Flag entryProfileFlag(std::string help);

}  // namespace ovmcp::commands
