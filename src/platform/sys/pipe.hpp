#pragma once
// Pipes to child processes, and a pipe that wakes a poll (POSIX).
#include "platform/sys/os_handle.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::sys {

#ifndef _WIN32
// Opens a pipe, fds[0] the read end and fds[1] the write end, that no started program
// inherits: both ends are close-on-exec.
Result<void> OpenPipe(int (&fds)[2]);

// A byte written to `w` wakes whoever polls or reads `r`. Without one (no descriptors left),
// both stay invalid and nothing is woken.
struct WakePipe {
  Fd r;
  Fd w;
  WakePipe();
  void Signal(char b = 1) const;
};
#endif

}  // namespace ovmcp::sys
