#include "install/delegate.hpp"

#include <ostream>

#include "platform/sys/process.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::install {

delegatedCommand delegatedInvocation(const installConfig& cfg) {
  std::vector<std::string> command{cfg.command};
  for (auto& a : serveArgs(cfg)) command.push_back(std::move(a));
  std::vector<std::string> args{"mcp", "add", cfg.serverName};
  if (cfg.agent == "claude-code" || cfg.agent == "codex") {
    if (cfg.agent == "claude-code" && !cfg.scope.empty()) {
      args.insert(args.end(), {"--scope", cfg.scope});
    }
    args.emplace_back("--");
    args.insert(args.end(), command.begin(), command.end());
    return {cfg.agent == "codex" ? "codex" : "claude", std::move(args), true};
  }
  if (cfg.agent == "factory-droid") {
    // droid takes the server's command line as one text.
    args.push_back(shellJoin(command));
    return {"droid", std::move(args), true};
  }
  return {};
}

Result<void> delegateInstall(const std::string& program, const std::vector<std::string>& args,
                             const installConfig& cfg) {
  auto found = sys::LookPath(program);
  if (!found) return Fail(program + " executable not found in PATH");

  std::string heading = "Installing " + quote(cfg.serverName) + " for " + cfg.agent;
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
