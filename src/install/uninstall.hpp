#pragma once
// Undoing an install: the entry of the server's name leaves the agent's config.
#include "install/config.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::install {

// Removes the entry that runInstall would write for the same request: from the config file
// (every other byte stays; a missing file or entry is said and is no error), or through the
// agent's own CLI. Prints what it changed.
Result<void> runUninstall(installConfig cfg);

}  // namespace ovmcp::install
