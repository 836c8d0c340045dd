#pragma once
// Pipes to child processes (POSIX).
#include "platform/text/error.hpp"

namespace ovmcp::sys {

#ifndef _WIN32
// Opens a pipe, fds[0] the read end and fds[1] the write end, that no started program
// inherits: both ends are close-on-exec.
Result<void> OpenPipe(int (&fds)[2]);
#endif

}  // namespace ovmcp::sys
