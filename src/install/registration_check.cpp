/*
 * Decides whether a registration would really start this program. Check passes on a problem the
 * registration already has. Otherwise it asks the agent's startRisk hook for a risk and probes the
 * command, caching one Probe per distinct command text in probes_. A probe looks the command up,
 * follows its links to the real file, and answers for itself when that file is this executable. It
 * refuses any path on the way that lies inside a workspace root. Otherwise it runs the real file
 * with `version` under a deadline and keeps only the first bytes of output through Head. Check
 * then compares the answer with options_.version and asks argsProblem last.
 */
#include "install/registration_check.hpp"

#include <algorithm>
#include <ostream>
#include <streambuf>

#include "install/agents.hpp"
#include "platform/sys/env.hpp"
#include "platform/sys/files.hpp"
#include "platform/sys/path.hpp"
#include "platform/sys/process.hpp"
#include "platform/text/chars.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::install {
namespace {

// Keeps the first bytes a program writes and drops the rest: the answer to `version` is one
// short line, and a program that writes without end must not fill memory meanwhile.
class Head : public std::streambuf {
 public:
  std::string text;

 protected:
  int overflow(int c) override {
    // Once text holds kKeep bytes the character is dropped, but not_eof still reports success, so
    // the stream never turns bad and the child's output keeps being drained.
    if (c != traits_type::eof() && text.size() < kKeep) text += static_cast<char>(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    // Takes only the room left: with 4000 bytes kept and n = 200, 96 are appended. The inner min
    // stops the subtraction from wrapping. Returning n claims everything was written, so the
    // stream stays good.
    text.append(s, std::min(static_cast<std::size_t>(n), kKeep - std::min(kKeep, text.size())));
    return n;
  }

 private:
  static constexpr std::size_t kKeep = 4096;
};

// "0.1.0", "1.2.0-rc.1+build.5": a digit first, then digits, letters, ".", "-" and "+".
bool isVersion(std::string_view v) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  // At most 64 characters; "" or "v1.0" fail here because the first character is not a digit.
  if (v.empty() || v.size() > 64 || !digit(v.front())) return false;
  for (const char c : v) {
    if (!digit(c) && !letter(c) && c != '.' && c != '-' && c != '+') return false;
  }
  return true;
}

std::string seconds(std::chrono::milliseconds d) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  // Whole seconds only when exact: 5000 ms gives "5 seconds" and 1000 gives "1 second", while 1500
  // and 500 give "1500 ms" and "500 ms".
  if (s >= 1 && d.count() % 1000 == 0) return std::to_string(s) + (s == 1 ? " second" : " seconds");
  return std::to_string(d.count()) + " ms";
}

// Why a command cannot be found or run at all.
std::string missing(const std::string& command) {
  // A bare name (its base is itself) can only have been searched on PATH. A command with a folder
  // part is stat'ed to tell a missing file, a folder and a non-executable file apart.
  if (sys::path::Base(command) == command) return "the command " + command + " is not found on PATH";
  auto info = sys::Stat(command);
  if (!info) return "the command " + command + " does not exist";
  if (info->isDir) return "the command " + command + " is a folder";
  return "the command " + command + " is not an executable file";
}

}  // namespace

RegistrationChecker::RegistrationChecker(CheckOptions options) : options_(std::move(options)) {
  // If either the executable path or its resolution fails, self_ stays empty and probe always runs
  // the command.
  if (auto exe = sys::Executable()) {
    if (auto real = sys::ResolvePath(*exe)) self_ = *real;
  }
  if (!options_.workspace.empty()) {
    // Both forms are kept, so a path matches whether it reaches the workspace through a link or
    // through its real location.
    if (auto written = sys::path::Abs(options_.workspace)) workspaceRoots_.push_back(*written);
    if (auto real = sys::ResolvePath(options_.workspace)) workspaceRoots_.push_back(*real);
  }
}

// Why a command is not run: a path on its way lies inside the workspace.
std::optional<std::string> RegistrationChecker::insideWorkspace(const std::string& command,
                                                                const std::vector<std::string>& way) const {
  // way runs from the found path (index 0) to the final target (last). The first entry inside any
  // root decides the message. With a single entry the "lies" branch wins.
  for (std::size_t i = 0; i < way.size(); ++i) {
    const auto within = [&](const std::string& root) { return sys::path::Within(way[i], root); };
    if (std::none_of(workspaceRoots_.begin(), workspaceRoots_.end(), within)) continue;
    std::string what = "the command " + command;
    if (i == 0) {
      what += " lies";
    } else if (i + 1 < way.size()) {
      what += " goes through the link " + way[i] + ", which lies";
    } else {
      what += " leads to " + way[i] + ", which lies";
    }
    return "not run: " + what + " inside the workspace " + options_.workspace +
           ", and ov-mcp runs no program that a workspace brings";
  }
  return std::nullopt;
}

RegistrationChecker::Probe RegistrationChecker::probe(const std::string& command) {
  auto found = sys::LookPath(command);
  // A failed probe carries an empty version. It is cached like any other, so every registration
  // naming this command gets the same problem.
  if (!found) return {"", missing(command)};
  auto way = sys::PathsOnTheWay(*found);
  if (!way) return {"", "the command " + command + " cannot be followed: " + way.error().message()};
  // This program answers what it is without being run.
  const std::string& real = way->back();
  // This comes before the workspace check, so this program's own file is answered for even when it
  // lies inside the workspace.
  if (self_ && sys::path::Same(real, *self_)) return {options_.version, ""};
  if (auto inside = insideWorkspace(command, *way)) return {"", *inside};
  // The file itself is run, so that no link is followed again between the look and the run.
  Head outBuf, errBuf;
  std::ostream out(&outBuf), err(&errBuf);
  const Context ctx = Context().WithTimeout(options_.versionWait);
  auto ran = sys::Run(
      {.path = real, .args = {"version"}, .out = &out, .err = &err, .dir = sys::NeutralDir(), .contained = true}, ctx);
  // Order matters: a deadline first, then a non-zero exit (the program ran but failed), then any
  // other failure to start. errBuf only bounds stderr; just stdout is judged.
  if (!ran && ran.error().Is(Context::kDeadline)) {
    return {"", "the command " + command + " did not answer `version` within " + seconds(options_.versionWait)};
  }
  if (!ran && ran.error().Is(sys::kExitStatus)) {
    return {"", "the command " + command + " is not ov-mcp: `version` failed with " + ran.error().message()};
  }
  if (!ran) return {"", "the command " + command + " cannot be run: " + ran.error().message()};
  const std::string answer(text::TrimASCII(outBuf.text));
  if (!isVersion(answer)) {
    // Only the first line of the answer is quoted.
    return {"", "the command " + command + " is not ov-mcp: it answered `version` with " +
                    Quote(answer.substr(0, answer.find('\n')))};
  }
  return {answer, ""};
}

Verdict RegistrationChecker::Check(const Registration& r) {
  Verdict v;
  // An entry with its own problem, or with no text command, is never probed.
  if (!r.problem.empty() || !r.command) {
    v.problem = r.problem;
    return v;
  }
  // The risk is filled in independently of the probe and does not affect ok.
  if (const Agent* agent = FindAgent(r.agent); agent != nullptr && agent->startRisk != nullptr) {
    v.risk = agent->startRisk(options_.os, *r.command);
  }
  auto cached = probes_.find(*r.command);
  // The cache is keyed by the command as written, so "ov-mcp" and "/usr/bin/ov-mcp" are probed
  // separately.
  if (cached == probes_.end()) cached = probes_.emplace(*r.command, probe(*r.command)).first;
  const Probe& p = cached->second;
  v.version = p.version;
  if (!p.problem.empty()) {
    v.problem = p.problem;
  } else if (p.version != options_.version) {
    v.problem =
        "the command " + *r.command + " is ov-mcp " + p.version + ", not " + options_.version + " as this one is";
  } else if (auto bad = options_.argsProblem ? options_.argsProblem(r.args) : std::nullopt) {
    v.problem = *bad;
  }
  v.ok = v.problem.empty();
  return v;
}

}  // namespace ovmcp::install
