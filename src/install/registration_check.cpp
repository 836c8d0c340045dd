#include "install/registration_check.hpp"

#include <ostream>
#include <streambuf>

#include "platform/sys/env.hpp"
#include "platform/sys/files.hpp"
#include "platform/sys/path.hpp"
#include "platform/sys/process.hpp"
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
    if (c != traits_type::eof() && text.size() < kKeep) text += static_cast<char>(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    text.append(s, std::min(static_cast<std::size_t>(n), kKeep - std::min(kKeep, text.size())));
    return n;
  }

 private:
  static constexpr std::size_t kKeep = 4096;
};

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

// "0.1.0", "1.2.0-rc.1+build.5": a digit first, then digits, letters, ".", "-" and "+".
bool isVersion(std::string_view v) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (v.empty() || v.size() > 64 || !digit(v.front())) return false;
  for (const char c : v) {
    if (!digit(c) && !letter(c) && c != '.' && c != '-' && c != '+') return false;
  }
  return true;
}

std::string seconds(std::chrono::milliseconds d) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  if (s >= 1 && d.count() % 1000 == 0) return std::to_string(s) + (s == 1 ? " second" : " seconds");
  return std::to_string(d.count()) + " ms";
}

// Why a command cannot be found or run at all.
std::string missing(const std::string& command) {
  if (sys::path::Base(command) == command) return "the command " + command + " is not found on PATH";
  auto info = sys::Stat(command);
  if (!info) return "the command " + command + " does not exist";
  if (info->isDir) return "the command " + command + " is a folder";
  return "the command " + command + " is not an executable file";
}

}  // namespace

RegistrationChecker::RegistrationChecker(CheckOptions options) : options_(std::move(options)) {
  if (auto exe = sys::Executable()) {
    if (auto real = sys::ResolvePath(*exe)) self_ = *real;
  }
}

RegistrationChecker::Probe RegistrationChecker::probe(const Registration& r) {
  const std::string& command = *r.command;
  auto found = sys::LookPath(command);
  if (!found) return {"", missing(command)};
  // A config inside the workspace is the workspace's own word: a program that lies there too
  // came with it, and `agents` only reads, so it does not run it (unless it is this program).
  if (r.writtenByWorkspace) {
    auto real = sys::ResolvePath(*found);
    auto root = sys::ResolvePath(r.workspace);
    if (real && root && sys::path::Within(*real, *root) && !(self_ && sys::path::Same(*real, *self_))) {
      return {"", "not run: " + command + " lies inside this workspace, whose own config registers it (run `" +
                      command + " version` yourself if you trust it)"};
    }
  }
  Head outBuf, errBuf;
  std::ostream out(&outBuf), err(&errBuf);
  const Context ctx = Context().WithTimeout(options_.versionWait);
  auto ran = sys::Run({*found, {"version"}, &out, &err}, ctx);
  if (!ran && ran.error().Is(Context::kDeadline)) {
    return {"", "the command " + command + " did not answer `version` within " + seconds(options_.versionWait)};
  }
  if (!ran && ran.error().message().starts_with("exit status ")) {
    return {"", "the command " + command + " is not ov-mcp: `version` failed with " + ran.error().message()};
  }
  if (!ran) return {"", "the command " + command + " cannot be run: " + ran.error().message()};
  const std::string answer = trimmed(outBuf.text);
  if (!isVersion(answer)) {
    return {"", "the command " + command + " is not ov-mcp: it answered `version` with " +
                    Quote(answer.substr(0, answer.find('\n')))};
  }
  return {answer, ""};
}

Verdict RegistrationChecker::Check(const Registration& r) {
  Verdict v;
  if (!r.problem.empty() || !r.command) {
    v.problem = r.problem;
    return v;
  }
  if (options_.os == "windows" && r.agent == "claude-desktop" && r.command->find(' ') != std::string::npos) {
    v.risk =
        "Claude Desktop on Windows may start the command through cmd.exe /C, which cuts its path at the first "
        "space (\"'C:\\Program' is not recognized\")";
  }
  const std::string key = *r.command + '\0' + (r.writtenByWorkspace ? r.workspace : "");
  auto cached = probes_.find(key);
  if (cached == probes_.end()) cached = probes_.emplace(key, probe(r)).first;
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
