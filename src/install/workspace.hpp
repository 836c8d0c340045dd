#pragma once
// The home directory and the workspace root that the file installers write under.
#include <string>

#include "install/config.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::install {

// cfg.homeDir, else the user's home directory ("resolve home directory: %w").
Result<std::string> resolveHome(const installConfig& cfg);

// cfg.baseDir, else the repository around the working directory ("resolve working directory: %w").
Result<std::string> workspaceRoot(const installConfig& cfg);

// The nearest directory at or above `start` that holds ".git" (a directory or a file), else
// `start` itself. Purely textual: links are not resolved.
std::string findRepoRoot(const std::string& start);

}  // namespace ovmcp::install
