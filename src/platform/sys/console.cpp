#include "platform/sys/console.hpp"

#include "platform/sys/os_error.hpp"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace ovmcp::sys {

Result<std::string> readPasswordLine(const std::function<Result<int>()>& next) {
#ifdef _WIN32
  constexpr int kEnter = '\r', kDropped = '\n';
#else
  constexpr int kEnter = '\n', kDropped = '\r';
#endif
  std::string line;
  for (;;) {
    auto b = next();
    if (!b) return std::unexpected(b.error());
    if (*b < 0) {
      if (!line.empty()) return line;
      return Fail("EOF");
    }
    if (*b == kEnter) return line;
    if (*b == kDropped) continue;
    if (*b == '\b') {
      if (!line.empty()) line.pop_back();
      continue;
    }
    line += static_cast<char>(*b);
  }
}

#ifdef _WIN32

Result<std::string> ReadSecretLine() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD old = 0;
  if (!GetConsoleMode(in, &old)) return Fail(windowsError(GetLastError()));
  const DWORD quiet = (old & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                      ENABLE_PROCESSED_OUTPUT;
  if (!SetConsoleMode(in, quiet)) return Fail(windowsError(GetLastError()));
  auto line = readPasswordLine([in]() -> Result<int> {
    unsigned char b = 0;
    DWORD n = 0;
    if (!ReadFile(in, &b, 1, &n, nullptr)) {
      if (GetLastError() == ERROR_BROKEN_PIPE) return -1;
      return Fail(windowsError(GetLastError()));
    }
    return n == 0 ? -1 : static_cast<int>(b);
  });
  SetConsoleMode(in, old);
  return line;
}

#else

Result<std::string> ReadSecretLine() {
  constexpr int fd = 0;
  termios old{};
  if (::tcgetattr(fd, &old) != 0) return Fail(errnoError(errno));
  termios quiet = old;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ICANON | ISIG;  // the terminal still edits the line and Ctrl-C still works
  quiet.c_iflag |= ICRNL;
  if (::tcsetattr(fd, TCSANOW, &quiet) != 0) return Fail(errnoError(errno));
  auto line = readPasswordLine([]() -> Result<int> {
    for (;;) {
      unsigned char b = 0;
      const auto n = ::read(fd, &b, 1);
      if (n == 1) return static_cast<int>(b);
      if (n == 0) return -1;
      if (errno != EINTR) return Fail(errnoError(errno));
    }
  });
  ::tcsetattr(fd, TCSANOW, &old);
  return line;
}

#endif

void UnbufferStdin() { std::setvbuf(stdin, nullptr, _IONBF, 0); }

}  // namespace ovmcp::sys
