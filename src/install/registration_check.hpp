#pragma once
// Whether a registration would start: its command exists and runs, it is this program (it
// answers `version`) in this version, and serve takes its arguments.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "install/registrations.hpp"

namespace ovmcp::install {

struct CheckOptions {
  // How long a registered command may take to answer `version`.
  std::chrono::milliseconds versionWait{5000};
  // What serve would refuse in these arguments (the words after the program); nothing when it
  // takes them.
  std::function<std::optional<std::string>(const std::vector<std::string>&)> argsProblem;
  // The system whose agents start the command: "windows", "darwin" or "linux".
  std::string os;
  // This program's version, which a registered one should answer with.
  std::string version;
  // The repository the user is in (as install finds it): nothing whose path lies inside it,
  // as written or on the way through links, is run, because it came with the repository.
  std::string workspace;
};

struct Verdict {
  bool ok = false;
  std::string problem;  // "" when ok
  std::string version;  // what the command answered to `version`, when it did
  std::string risk;     // a way the agent may still fail to start it; "" when none is known
};

// Checks registrations, running each distinct command once: with `version` as its only
// argument, no input, a neutral working directory, and nothing it starts left running.
class RegistrationChecker {
 public:
  explicit RegistrationChecker(CheckOptions options);
  Verdict Check(const Registration& r);

 private:
  struct Probe {
    std::string version;
    std::string problem;
  };
  Probe probe(const std::string& command);
  std::optional<std::string> insideWorkspace(const std::string& command, const std::vector<std::string>& way) const;

  CheckOptions options_;
  std::optional<std::string> self_;  // this program's real path
  // The workspace as written, made absolute, and resolved: none when there is no workspace.
  std::vector<std::string> workspaceRoots_;
  std::map<std::string, Probe> probes_;
};

}  // namespace ovmcp::install
