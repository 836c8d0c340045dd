/*
 * Answers questions about the running process by calling the platform directly. On Windows, names
 * go in through Widen and values and paths come back through Narrow, from the wide-character APIs.
 * LookupEnv on Windows defers to Getenv for a variable that is set, and HomeDir reads its variable
 * through Getenv. Most path buffers start small and double until the system's answer fits.
 */
#include "platform/sys/env.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/sys/os_error.hpp"

#ifdef _WIN32
#include <windows.h>

#include "platform/sys/wide.hpp"
#else
#include <pwd.h>
#include <unistd.h>
#endif
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace ovmcp::sys {

std::string Getenv(std::string_view name) {
#ifdef _WIN32
  const std::wstring wname = Widen(name);
  const DWORD n = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  const DWORD got = GetEnvironmentVariableW(wname.c_str(), value.data(), n);
  // On success the second call returns the length without the terminator, so got < n; got == 0
  // (failure) or a larger value (the variable grew between the calls) leaves "". Example: "abc"
  // gives n = 4, got = 3.
  value.resize(got < n ? got : 0);
  return Narrow(value);
#else
  const char* v = std::getenv(std::string(name).c_str());
  return v == nullptr ? std::string() : std::string(v);
#endif
}

std::optional<std::string> LookupEnv(std::string_view name) {
#ifdef _WIN32
  const std::wstring wname = Widen(name);
  // Cleared first so that a 0 from the size query can be told apart: ERROR_ENVVAR_NOT_FOUND means
  // unset, any other code is taken as set to nothing.
  SetLastError(ERROR_SUCCESS);
  const DWORD n = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
  if (n == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  // Reads the value a second time, so a variable removed between the calls comes back as "".
  return Getenv(name);
#else
  const char* v = std::getenv(std::string(name).c_str());
  if (v == nullptr) return std::nullopt;
  return std::string(v);
#endif
}

std::string_view OSName() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "darwin";
#else
  return "linux";
#endif
}

Result<std::string> HomeDir() {
#ifdef _WIN32
  std::string home = Getenv("USERPROFILE");
  if (home.empty()) return Fail("%userprofile% is not defined");
  return home;
#else
  std::string home = Getenv("HOME");
  if (!home.empty()) return home;
  // Services and cron jobs may run without HOME; the password database still knows.
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr && found->pw_dir != nullptr &&
      found->pw_dir[0] != '\0') {
    return std::string(found->pw_dir);
  }
  return Fail("$HOME is not defined");
#endif
}

Result<std::string> Executable() {
#if defined(_WIN32)
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    // A path that exactly fills the buffer may be truncated, so only n < size counts as complete;
    // otherwise the buffer grows from MAX_PATH to twice that, and so on.
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return Fail(WindowsError(GetLastError()));
    if (n < buf.size()) {
      buf.resize(n);
      return Narrow(buf);
    }
    buf.resize(buf.size() * 2);
  }
#elif defined(__APPLE__)
  uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::string buf(size, '\0');
  if (_NSGetExecutablePath(buf.data(), &size) != 0) return Fail("executable path is not available");
  // Cut at the first NUL, since the reported size may exceed the path's length.
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  char resolved[PATH_MAX];
  // If realpath fails, the unresolved path is returned instead of an error.
  if (realpath(buf.c_str(), resolved) != nullptr) return std::string(resolved);
  return buf;
#else
  std::string buf(256, '\0');
  for (;;) {
    // readlink writes no terminator and truncates silently, so a result that fills the buffer is
    // retried at twice the size: 256, 512, 1024 and so on.
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return Fail(ErrnoError(errno));
    if (static_cast<std::size_t>(n) < buf.size()) {
      buf.resize(static_cast<std::size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
#endif
}

Result<std::string> Getwd() {
#ifdef _WIN32
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return Fail(WindowsError(GetLastError()));
  std::wstring buf(n, L'\0');
  const DWORD got = GetCurrentDirectoryW(n, buf.data());
  if (got == 0 || got >= n) return Fail(WindowsError(GetLastError()));
  buf.resize(got);
  return Narrow(buf);
#else
  std::string buf(256, '\0');
  for (;;) {
    if (getcwd(buf.data(), buf.size()) != nullptr) {
      buf.resize(std::char_traits<char>::length(buf.c_str()));
      return buf;
    }
    // Only ERANGE means the buffer was too small; any other error ends the call.
    if (errno != ERANGE) return Fail(ErrnoError(errno));
    buf.resize(buf.size() * 2);
  }
#endif
}

}  // namespace ovmcp::sys
