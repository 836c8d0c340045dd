#pragma once
// Errors from operating-system calls, worded the way users read them: "permission denied",
// "no such file or directory".
#include <string>

#include "platform/text/error.hpp"

namespace ovmcp::sys {

// The reason for an errno value, in lower case; ENOENT carries the kind kNotExist.
Error ErrnoError(int err);

// The reason for the operating-system error code that a socket call left behind (errno on
// POSIX systems, a Winsock code on Windows), in lower case.
std::string SocketErrorText(int code);

#ifdef _WIN32
// The same for a Windows error code (GetLastError()): the system's text, starting in lower
// case and without its closing period, as errno texts read.
Error WindowsError(unsigned long code);
#endif

}  // namespace ovmcp::sys
