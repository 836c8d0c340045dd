/*
 * Runs an agent's own command-line tool to add or remove the server entry. delegatedInvocation
 * takes the program and add arguments from the Agent. delegateInstall finds that program on PATH,
 * prints a heading and the exact command line, and may quietly run the agent's removal first. It
 * then runs the add with standard error copied through TeeStream, so a refusal that mentions
 * "already exists" becomes a hint about --force. shellJoin only renders command lines for display;
 * the tools get the argument vectors.
 */
#include "install/delegate.hpp"

#include <ostream>

#include "install/agents.hpp"
#include "platform/sys/process.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::install {
namespace {

// Writes through to another stream and keeps a copy of what passed, so that a failure can be
// explained from what the program said.
class TeeStream : public std::ostream {
 public:
  explicit TeeStream(std::ostream& to) : std::ostream(&buf_), buf_(to) {}
  const std::string& seen() const { return buf_.seen; }

 private:
  struct Buf : std::streambuf {
    explicit Buf(std::ostream& to) : to(to) {}
    // Single characters are routed through xsputn so they reach both the copy and the target; an
    // eof call only reports success.
    int overflow(int c) override {
      if (c == traits_type::eof()) return traits_type::not_eof(c);
      const char ch = static_cast<char>(c);
      return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      seen.append(s, static_cast<std::size_t>(n));
      to.write(s, n);
      // Each write is flushed at once, so the tool's error lines appear in order with the progress
      // lines already printed.
      to.flush();
      return to ? n : 0;
    }
    std::ostream& to;
    std::string seen;
  };
  Buf buf_;
};

// "Installing "varnetis" for claude-code (user scope)".
std::string heading(std::string_view doing, const installConfig& cfg) {
  std::string text = std::string(doing) + " " + Quote(cfg.serverName) + " for " + cfg.agent;
  if (!cfg.scope.empty()) text += " (" + cfg.scope + " scope)";
  return text;
}

std::string shownCommand(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> shown{program};
  shown.insert(shown.end(), args.begin(), args.end());
  return shellJoin(shown);
}

}  // namespace

delegatedCommand delegatedInvocation(const Agent& agent, const installConfig& cfg) {
  // A file-based agent gets an empty command with delegated set to false.
  if (!agent.delegated()) return {};
  return {std::string(agent.program), agent.addArgs(cfg), true};
}

Result<void> delegateInstall(const Agent& agent, const installConfig& cfg) {
  const auto [program, args, delegated] = delegatedInvocation(agent, cfg);
  auto found = sys::LookPath(program);
  if (!found) return Fail(program + " executable not found in PATH");

  std::ostream& out = outStream(cfg);
  out << heading("Installing", cfg) << ":\n";
  // The removal runs only with --force, and only for agents that define removeArgs. Its streams
  // are null and its result is ignored, so a missing entry does not stop the add.
  if (cfg.force && agent.removeArgs != nullptr) {
    const auto removeArgs = agent.removeArgs(cfg);
    out << "  " << shownCommand(program, removeArgs) << "\n";
    out.flush();
    // An entry that is not there is no error: what the removal says is not shown.
    (void)sys::Run({*found, removeArgs, nullptr, nullptr}, cfg.ctx);
  }
  out << "  " << shownCommand(program, args) << "\n";
  out.flush();

  TeeStream err(errStream(cfg));
  auto ran = sys::Run({*found, args, &out, &err}, cfg.ctx);
  if (!ran) {
    // The hint is given only without --force; with it the removal already ran, so the plain
    // wrapped error is returned.
    if (!cfg.force && err.seen().find("already exists") != std::string::npos) {
      return Fail("running " + program + ": " + ran.error().message() + " (" + Quote(cfg.serverName) +
                  " is already registered: run the same install with --force to replace it)");
    }
    return Wrap("running " + program + ": ", ran.error());
  }
  return {};
}

Result<void> delegateUninstall(const std::string& program, const std::vector<std::string>& args,
                               const installConfig& cfg) {
  auto found = sys::LookPath(program);
  if (!found) return Fail(program + " executable not found in PATH");
  std::ostream& out = outStream(cfg);
  out << heading("Removing", cfg) << ":\n  " << shownCommand(program, args) << "\n";
  out.flush();
  auto ran = sys::Run({*found, args, &out, &errStream(cfg)}, cfg.ctx);
  if (!ran) return Wrap("running " + program + ": ", ran.error());
  return {};
}

// For example, {"a b", "it's", ""} becomes 'a b' 'it'"'"'s' ''. The inner quote closes the single
// quotes, adds a double-quoted quote and reopens them.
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
