#pragma once
// The parts of Run. Each platform starts a program, passes its output on and waits for its end
// (process_posix.cpp, process_windows.cpp); process.cpp holds Run and what does not depend on
// the system. For src/platform/sys only.
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/context.hpp"
#include "platform/sys/os_handle.hpp"
#include "platform/sys/process.hpp"
#include "platform/text/error.hpp"

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace ovmcp::sys::child {

// A started program and the read ends of its standard output and standard error.
struct Child {
#ifdef _WIN32
  Handle process;
  Handle out;
  Handle err;
  Handle job;  // the job of a contained program; closing it ends all that is left in it
#else
  pid_t pid = -1;
  Fd out;
  Fd err;
  bool group = false;  // a contained program leads a process group of its own
#endif
  bool killed = false;  // set by Kill
};

// Where one of the program's streams goes: to the caller's stream as it arrives, or into a
// capture.
struct Output {
  std::ostream* sink;
  std::string* capture;
  void Deliver(std::string_view chunk) const;
};

// Per platform. Spawn starts the program with standard input at its end. Pump passes both
// streams to their outputs until they end; when the context ends first it kills the program,
// and when waiting for output fails it kills the program and returns that error. Reap waits
// for the program's end, killing it when the context ends meanwhile, and says how it ended:
// "exit status N", "signal: <name>"; a contained program's group or job is ended once the
// program has. Kill ends the program now, with all it started when it is contained.
Result<Child> Spawn(const RunRequest& req);
Result<void> Pump(Child& child, std::span<const Output, 2> outputs, const Context& ctx);
Result<void> Reap(Child& child, const Context& ctx);
void Kill(Child& child);

// The non-empty entries of a list such as PATH or PATHEXT.
std::vector<std::string> SplitList(std::string_view list, char separator);

// A program found through a relative PATH entry, pinned to today's working directory, so that
// running it later does not depend on the search rules of whoever starts it.
Result<std::string> Pinned(std::string found);

}  // namespace ovmcp::sys::child
