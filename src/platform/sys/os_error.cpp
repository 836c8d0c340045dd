/*
 * Turns errno values and Windows error codes into lower-case message text inside an Error. Codes
 * for a missing file get the kind kNotExist, so callers can test for that case.
 */
#include "platform/sys/os_error.hpp"

#include <cerrno>
#include <cstring>

#include "platform/sys/files.hpp"
#include "platform/text/chars.hpp"

#ifdef _WIN32
#include "platform/sys/wide.hpp"  // windows.h first
#endif

namespace ovmcp::sys {

Error ErrnoError(int err) {
  char buf[256];
#if defined(_WIN32)
  // When strerror_s fails, the text falls back to "error " followed by the number.
  std::string text = strerror_s(buf, sizeof buf, err) == 0 ? buf : "error " + std::to_string(err);
#elif defined(__GLIBC__) && defined(_GNU_SOURCE)
  // GNU strerror_r may return a static string instead of filling buf.
  std::string text = strerror_r(err, buf, sizeof buf);
#else
  std::string text = strerror_r(err, buf, sizeof buf) == 0 ? buf : "error " + std::to_string(err);
#endif
  return Error(text::LowerFirst(std::move(text)), err == ENOENT ? kNotExist : "");
}

#ifdef _WIN32
Error WindowsError(unsigned long code) {
  wchar_t* msg = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&msg), 0, nullptr);
  // FormatMessageW allocated msg itself, and its length n excludes the terminator; text stays
  // empty when the system has no message for the code.
  std::string text = n > 0 && msg != nullptr ? Narrow(std::wstring_view(msg, n)) : std::string();
  if (msg != nullptr) LocalFree(msg);
  // Trailing line breaks, spaces and periods are cut, so "Access is denied.\r\n" becomes "Access
  // is denied" before LowerFirst.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  if (text.empty()) text = "windows error " + std::to_string(code);
  const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
  return Error(text::LowerFirst(std::move(text)), missing ? kNotExist : "");
}

std::string SocketErrorText(int code) { return WindowsError(static_cast<unsigned long>(code)).message(); }
#else
std::string SocketErrorText(int code) { return ErrnoError(code).message(); }
#endif

}  // namespace ovmcp::sys
