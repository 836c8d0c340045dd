#include "install/uninstall.hpp"

#include <ostream>

#include "install/agents.hpp"
#include "install/delegate.hpp"
#include "install/patch.hpp"
#include "install/write.hpp"
#include "platform/sys/files.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::install {
namespace {

Result<void> removeFromFile(const Agent& agent, const installConfig& cfg) {
  auto path = agent.configPath(cfg);
  if (!path) return Fail(path.error());
  std::ostream& out = outStream(cfg);
  auto content = sys::ReadFile(*path);
  if (!content) {
    if (!content.error().Is(sys::kNotExist)) return Wrap("read " + *path + ": ", content.error());
    out << "Nothing to remove: " << *path << " does not exist\n";
    return {};
  }
  auto removed = removeServerEntry(*content, agent.containerKey, cfg.serverName);
  if (!removed) return Wrap("update " + *path + ": ", removed.error());
  if (!*removed) {
    out << "Nothing to remove: no " << cfg.serverName << " server in " << *path << "\n";
    return {};
  }
  if (auto written = writeBytes(*path, **removed, agent.newFileMode); !written) return written;
  out << "Removed " << cfg.serverName << " from " << *path << "\n";
  out.flush();
  return {};
}

}  // namespace

Result<void> runUninstall(installConfig cfg) {
  cfg.out = &outStream(cfg);
  cfg.err = &errStream(cfg);
  const Agent* agent = FindAgent(cfg.agent);
  if (agent == nullptr) return Fail("unsupported agent " + Quote(cfg.agent));
  if (!agent->delegated()) return removeFromFile(*agent, cfg);
  return delegateUninstall(std::string(agent->program), agent->removeArgs(cfg), cfg);
}

}  // namespace ovmcp::install
