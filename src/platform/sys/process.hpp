#pragma once
// Running other programs without a shell, and finding them on PATH.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/context.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::sys {

// Finds an executable on PATH (with the platform's executable extensions on Windows). The
// current directory is searched only when PATH names it.
Result<std::string> LookPath(std::string_view name);

struct RunRequest {
  std::string path;               // the executable, as LookPath returned it
  std::vector<std::string> args;  // arguments after the program name
  // Standard input is always at end of input. Each stream goes to the given ostream as it
  // arrives when set, and is captured into RunOutput otherwise.
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  // The working directory; "" keeps this process's.
  std::string dir = {};
  // Runs the program in a process group (on Windows, a job) of its own, and ends whatever is
  // left in it when Run returns, so that nothing it started outlives it. For programs that are
  // only inspected: a program that starts a server of its own loses it too.
  bool contained = false;
};

// The kind of the error that says a program ended with a non-zero exit status.
inline constexpr const char* kExitStatus = "sys.exit-status";

// A folder that belongs to no project, for programs that must not read one: the file system's
// root on POSIX, the system folder on Windows.
std::string NeutralDir();

struct RunOutput {
  std::string out;  // captured standard output (when RunRequest::out is null)
  std::string err;  // captured standard error (when RunRequest::err is null)
};

// Runs the program to its end. A non-zero exit is the error "exit status N" (kind kExitStatus);
// a program killed by a signal is "signal: <name>"; one that cannot be started names the cause.
Result<RunOutput> Run(const RunRequest& req, const Context& ctx);

}  // namespace ovmcp::sys
