#include "platform/sys/short_path.hpp"

#ifdef _WIN32
#include <windows.h>

#include "platform/sys/os_error.hpp"
#include "platform/sys/wide.hpp"
#endif

namespace ovmcp::sys {

Result<std::string> ShortPath(const std::string& path) {
#ifdef _WIN32
  const std::wstring wide = Widen(path);
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    // The size needed (with its terminating NUL) when the buffer is too small.
    const DWORD n = GetShortPathNameW(wide.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return Fail(WindowsError(GetLastError()));
    if (n < buf.size()) {
      buf.resize(n);
      return Narrow(buf);
    }
    buf.resize(n);
  }
#else
  return path;
#endif
}

}  // namespace ovmcp::sys
