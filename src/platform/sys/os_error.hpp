#pragma once
// Errors from operating-system calls, worded the way users read them: "permission denied",
// "no such file or directory". Private to src/platform/sys.
#include <string>

#include "platform/text/error.hpp"

namespace ovmcp::sys {

// The reason for an errno value, in lower case; ENOENT carries the kind kNotExist.
Error errnoError(int err);

#ifdef _WIN32
// The same for a Windows error code (GetLastError()).
Error windowsError(unsigned long code);
#endif

}  // namespace ovmcp::sys
