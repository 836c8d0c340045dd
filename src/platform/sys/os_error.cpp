#include "platform/sys/os_error.hpp"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/sys/files.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ovmcp::sys {

Error errnoError(int err) {
  char buf[256];
  // GNU strerror_r may return a static string instead of filling buf.
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
  std::string text = strerror_r(err, buf, sizeof buf);
#else
  std::string text = strerror_r(err, buf, sizeof buf) == 0 ? buf : "error " + std::to_string(err);
#endif
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return Error(std::move(text), err == ENOENT ? kNotExist : "");
}

#ifdef _WIN32
Error windowsError(unsigned long code) {
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
    return Error("the system cannot find the file specified.", kNotExist);
  }
  wchar_t* msg = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&msg), 0, nullptr);
  std::string text;
  if (n > 0 && msg != nullptr) {
    const int len = WideCharToMultiByte(CP_UTF8, 0, msg, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(len));
    WideCharToMultiByte(CP_UTF8, 0, msg, static_cast<int>(n), text.data(), len, nullptr, nullptr);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  } else {
    text = "windows error " + std::to_string(code);
  }
  if (msg != nullptr) LocalFree(msg);
  return Error(std::move(text));
}
#endif

}  // namespace ovmcp::sys
