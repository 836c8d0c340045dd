/*
 * Removes this program's server entry from an agent. runUninstall checks the server name, stores
 * the streams in cfg, and then either edits the agent's config file itself or runs the agent's
 * program with its removeArgs. removeFromFile edits through editFile with a callback that sees the
 * current content, which is nothing when the file is missing. It records whether the file was
 * missing and how many entries were removed, then prints one message from those two values.
 */
#include "install/uninstall.hpp"

#include <ostream>

#include "install/agents.hpp"
#include "install/delegate.hpp"
#include "install/patch.hpp"
#include "install/server_name.hpp"
#include "install/write.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::install {
namespace {

// True for "" too: an empty string has no non-whitespace character.
bool blank(std::string_view s) { return s.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos; }

Result<void> removeFromFile(const Agent& agent, const installConfig& cfg) {
  auto path = agent.configPath(cfg);
  if (!path) return Fail(path.error());
  std::ostream& out = outStream(cfg);
  bool missing = false;
  int removed = 0;
  auto written = editFile(
      *path, agent.newFileMode,
      [&](const std::optional<std::string>& content) -> Result<std::optional<std::string>> {
        missing = !content;
        // Both are set on every call, so the message below reflects the last content the callback
        // was given.
        removed = 0;
        // A blank file holds no servers, as install reads it.
        if (!content || blank(*content)) return std::optional<std::string>();
        auto edited = removeServerEntry(*content, agent.containerKey, cfg.serverName);
        if (!edited) return Wrap("update " + *path + ": ", edited.error());
        removed = edited->count;
        // No content is returned when the file is missing, blank or has no entry of that name, as
        // for nothing to change.
        if (removed == 0) return std::optional<std::string>();
        return std::optional<std::string>(std::move(edited->content));
      },
      errStream(cfg));
  if (!written) return Fail(written.error());
  // Messages follow missing and then the count: 0 says nothing to remove, 1 says removed, and 2
  // adds "(2 entries of that name)".
  if (missing) {
    out << "Nothing to remove: " << *path << " does not exist\n";
  } else if (removed == 0) {
    out << "Nothing to remove: no " << cfg.serverName << " server in " << *path << "\n";
  } else if (removed == 1) {
    out << "Removed " << cfg.serverName << " from " << *path << "\n";
  } else {
    out << "Removed " << cfg.serverName << " from " << *path << " (" << removed << " entries of that name)\n";
  }
  out.flush();
  return {};
}

}  // namespace

Result<void> runUninstall(installConfig cfg) {
  // Only the server name is checked here; the command path is not.
  if (auto named = checkServerName(cfg.serverName); !named) return named;
  cfg.out = &outStream(cfg);
  cfg.err = &errStream(cfg);
  const Agent* agent = FindAgent(cfg.agent);
  if (agent == nullptr) return Fail("unsupported agent " + Quote(cfg.agent));
  if (!agent->delegated()) return removeFromFile(*agent, cfg);
  return delegateUninstall(std::string(agent->program), agent->removeArgs(cfg), cfg);
}

}  // namespace ovmcp::install
