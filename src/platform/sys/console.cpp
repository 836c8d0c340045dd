#include "platform/sys/console.hpp"

#include "platform/sys/os_error.hpp"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include "platform/sys/wide.hpp"  // windows.h first
#else
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#endif

namespace ovmcp::sys {

Result<std::string> ReadPasswordLine(const std::function<Result<int>()>& next) {
#ifdef _WIN32
  constexpr int kEnter = '\r', kDropped = '\n';
#else
  constexpr int kEnter = '\n', kDropped = '\r';
#endif
  std::string line;
  for (;;) {
    auto b = next();
    if (!b) return Fail(b.error());
    if (*b < 0) {
      if (!line.empty()) return line;
      return Fail("EOF");
    }
    if (*b == kEnter) return line;
    if (*b == kDropped) continue;
    if (*b == '\b') {
      // One character back: its continuation bytes, then its first byte.
      while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) line.pop_back();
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
  if (!GetConsoleMode(in, &old)) return Fail(WindowsError(GetLastError()));
  const DWORD quiet = (old & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                      ENABLE_PROCESSED_OUTPUT;
  if (!SetConsoleMode(in, quiet)) return Fail(WindowsError(GetLastError()));
  // The console's UTF-16 read, so that letters outside the code page arrive intact; each
  // character is handed on as its UTF-8 bytes.
  std::string pending;
  std::size_t next = 0;
  auto line = ReadPasswordLine([&]() -> Result<int> {
    while (next == pending.size()) {
      wchar_t w[2] = {};
      DWORD n = 0;
      if (!ReadConsoleW(in, w, 1, &n, nullptr)) return Fail(WindowsError(GetLastError()));
      if (n == 0 || w[0] == 0x1A) return -1;  // end of input (Ctrl-Z)
      if (w[0] >= 0xD800 && w[0] <= 0xDBFF && ReadConsoleW(in, w + 1, 1, &n, nullptr) && n == 1) {
        pending = Narrow(std::wstring_view(w, 2));
      } else {
        pending = Narrow(std::wstring_view(w, 1));
      }
      next = 0;
    }
    return static_cast<unsigned char>(pending[next++]);
  });
  SetConsoleMode(in, old);
  return line;
}

#else

namespace {

// Echo is off from quietTerminal() to restoreTerminal(). A signal that ends or stops the
// process in between would leave the terminal silent, so for that time each of these signals
// first puts the saved settings back. The handlers reach their state through these statics:
// one secret is read at a time.
constexpr int kTerminal = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

termios gSaved{}, gQuiet{};
struct sigaction gPrevious[kSignalCount] {};
bool gHandled[kSignalCount]{};
volatile sig_atomic_t gQuietActive = 0;

void onSignal(int sig);

struct sigaction ourAction() {
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sa.sa_flags = SA_RESTART;  // the read goes on if the process lives on (stopped, then continued)
  sigemptyset(&sa.sa_mask);
  for (int s : kSignals) sigaddset(&sa.sa_mask, s);
  return sa;
}

// Restores the terminal, then lets the signal do what it did before the prompt: end the
// process, stop it, or run the program's own handler. Only async-signal-safe calls.
void onSignal(int sig) {
  const int savedErrno = errno;
  int i = 0;
  while (i < kSignalCount && kSignals[i] != sig) ++i;
  if (i == kSignalCount) return;
  ::tcsetattr(kTerminal, TCSANOW, &gSaved);
  ::sigaction(sig, &gPrevious[i], nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  // Still here: stopped and continued, or the signal is handled elsewhere. The prompt goes
  // on, so echo goes off again.
  if (gQuietActive != 0) {
    const struct sigaction ours = ourAction();
    ::sigaction(sig, &ours, nullptr);
    ::tcsetattr(kTerminal, TCSANOW, &gQuiet);
  }
  errno = savedErrno;
}

void restoreTerminal() {
  gQuietActive = 0;
  ::tcsetattr(kTerminal, TCSANOW, &gSaved);
  for (int i = 0; i < kSignalCount; ++i) {
    if (gHandled[i]) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    gHandled[i] = false;
  }
}

Result<void> quietTerminal() {
  if (::tcgetattr(kTerminal, &gSaved) != 0) return Fail(ErrnoError(errno));
  gQuiet = gSaved;
  gQuiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  gQuiet.c_lflag |= ICANON | ISIG;  // the terminal still edits the line and Ctrl-C still works
  gQuiet.c_iflag |= ICRNL;
  gQuietActive = 1;
  const struct sigaction ours = ourAction();
  for (int i = 0; i < kSignalCount; ++i) {
    // A signal the process ignores (nohup, a background job) stays ignored.
    if (::sigaction(kSignals[i], nullptr, &gPrevious[i]) != 0 || gPrevious[i].sa_handler == SIG_IGN) continue;
    gHandled[i] = ::sigaction(kSignals[i], &ours, nullptr) == 0;
  }
  if (::tcsetattr(kTerminal, TCSANOW, &gQuiet) != 0) {
    const int err = errno;
    restoreTerminal();
    return Fail(ErrnoError(err));
  }
  return {};
}

}  // namespace

Result<std::string> ReadSecretLine() {
  if (auto quiet = quietTerminal(); !quiet) return Fail(quiet.error());
  auto line = ReadPasswordLine([]() -> Result<int> {
    for (;;) {
      unsigned char b = 0;
      const auto n = ::read(kTerminal, &b, 1);
      if (n == 1) return static_cast<int>(b);
      if (n == 0) return -1;
      if (errno != EINTR) return Fail(ErrnoError(errno));
    }
  });
  restoreTerminal();
  return line;
}

#endif

void UnbufferStdin() { std::setvbuf(stdin, nullptr, _IONBF, 0); }

}  // namespace ovmcp::sys
