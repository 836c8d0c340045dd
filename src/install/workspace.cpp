/*
 * Resolves the directories the installers write under: a non-empty path set in the config wins,
 * else the user's home, or the repository root found by climbing from the working directory.
 */
#include "install/workspace.hpp"

#include "platform/sys/env.hpp"
#include "platform/sys/files.hpp"
#include "platform/sys/path.hpp"

namespace ovmcp::install {

Result<std::string> resolveHome(const installConfig& cfg) {
  if (!cfg.homeDir.empty()) return cfg.homeDir;
  auto home = sys::HomeDir();
  if (!home) return Wrap("resolve home directory: ", home.error());
  return home;
}

Result<std::string> workspaceRoot(const installConfig& cfg) {
  if (!cfg.baseDir.empty()) return cfg.baseDir;
  auto wd = sys::Getwd();
  if (!wd) return Wrap("resolve working directory: ", wd.error());
  return findRepoRoot(*wd);
}

std::string findRepoRoot(const std::string& start) {
  std::string candidate = start;
  for (;;) {
    if (sys::Stat(sys::path::Join({candidate, ".git"}))) return candidate;
    std::string parent = sys::path::Dir(candidate);
    // At the top of the tree Dir gives back its own input, which ends the climb with no .git
    // found.
    if (parent == candidate) return start;
    candidate = std::move(parent);
  }
}

}  // namespace ovmcp::install
