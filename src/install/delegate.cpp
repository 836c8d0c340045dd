#include "install/delegate.hpp"

#include <ostream>

#include "install/agents.hpp"
#include "platform/sys/process.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::install {

delegatedCommand delegatedInvocation(const installConfig& cfg) {
  const Agent* agent = FindAgent(cfg.agent);
  if (agent == nullptr || !agent->delegated()) return {};
  return {std::string(agent->program), agent->addArgs(cfg), true};
}

Result<void> delegateInstall(const std::string& program, const std::vector<std::string>& args,
                             const installConfig& cfg) {
  auto found = sys::LookPath(program);
  if (!found) return Fail(program + " executable not found in PATH");

  std::string heading = "Installing " + Quote(cfg.serverName) + " for " + cfg.agent;
  if (!cfg.scope.empty()) heading += " (" + cfg.scope + " scope)";
  std::vector<std::string> shown{program};
  shown.insert(shown.end(), args.begin(), args.end());
  std::ostream& out = outStream(cfg);
  out << heading << ":\n  " << shellJoin(shown) << "\n";
  out.flush();

  auto ran = sys::Run({*found, args, &out, &errStream(cfg)}, cfg.ctx);
  if (!ran) return Wrap("running " + program + ": ", ran.error());
  return {};
}

std::string shellJoin(const std::vector<std::string>& words) {
  std::string line;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (i > 0) line += ' ';
    if (w.empty()) {
      line += "''";
    } else if (w.find_first_of(" \t\n\"'\\") != std::string::npos) {
      line += '\'';
      for (const char c : w) {
        if (c == '\'') {
          line += "'\"'\"'";
        } else {
          line += c;
        }
      }
      line += '\'';
    } else {
      line += w;
    }
  }
  return line;
}

}  // namespace ovmcp::install
