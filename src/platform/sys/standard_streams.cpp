#include "platform/sys/standard_streams.hpp"

#ifdef _WIN32
#include "platform/sys/wide.hpp"  // windows.h first

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include "platform/text/utf8.hpp"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys/os_error.hpp"
#endif

namespace ovmcp::sys {

#ifdef _WIN32
namespace {

bool isConsole(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

// UTF-8 in, WriteConsoleW out. A character split across two flushes waits for its end.
class ConsoleWriter final : public std::streambuf {
 public:
  explicit ConsoleWriter(HANDLE h) : h_(h) { setp(buf_, buf_ + sizeof buf_); }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override {
    const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    const std::size_t tail = utf8::UnfinishedTail(pending);
    const std::wstring wide = Widen(pending.substr(0, pending.size() - tail));
    for (std::size_t off = 0; off < wide.size();) {
      DWORD n = 0;
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(wide.size() - off, 8192));
      if (!WriteConsoleW(h_, wide.data() + off, want, &n, nullptr) || n == 0) return -1;
      off += n;
    }
    // Keep the unfinished character at the start of the buffer.
    std::memmove(buf_, pending.data() + pending.size() - tail, tail);
    setp(buf_, buf_ + sizeof buf_);
    pbump(static_cast<int>(tail));
    return 0;
  }

 private:
  HANDLE h_;
  char buf_[4096];
};

// ReadConsoleW in, UTF-8 out. A surrogate pair split across two reads is joined.
class ConsoleReader final : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    wchar_t wide[1024];
    std::size_t have = 0;
    if (pendingHigh_ != 0) {
      wide[have++] = pendingHigh_;
      pendingHigh_ = 0;
    }
    DWORD n = 0;
    const HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
    if (!ReadConsoleW(h, wide + have, static_cast<DWORD>(std::size(wide) - have), &n, nullptr)) {
      return traits_type::eof();
    }
    have += n;
    if (n == 0) return traits_type::eof();
    // Ctrl-Z at the start of a line ends input, as it does for programs reading a console.
    if (have >= 1 && wide[0] == 0x1A) return traits_type::eof();
    if (have >= 1 && wide[have - 1] >= 0xD800 && wide[have - 1] <= 0xDBFF) pendingHigh_ = wide[--have];
    text_ = Narrow(std::wstring_view(wide, have));
    if (text_.empty()) return underflow();
    setg(text_.data(), text_.data(), text_.data() + text_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_;
  wchar_t pendingHigh_ = 0;
};

}  // namespace

void SetUpStandardStreams() {
  for (int fd : {0, 1, 2}) _setmode(fd, _O_BINARY);
  // Never destroyed: the streams may be used until the process ends.
  if (isConsole(GetStdHandle(STD_INPUT_HANDLE))) std::cin.rdbuf(new ConsoleReader);
  if (const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE); isConsole(out)) std::cout.rdbuf(new ConsoleWriter(out));
  if (const HANDLE err = GetStdHandle(STD_ERROR_HANDLE); isConsole(err)) std::cerr.rdbuf(new ConsoleWriter(err));
}

#else

void SetUpStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: this one, as the ones below it are open by now.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd && opened >= 0) ::close(opened);
  }
}

#endif

Result<void> CheckStdinReadable() {
#ifndef _WIN32
  struct stat st {};
  if (::fstat(0, &st) == 0 && S_ISDIR(st.st_mode)) return Fail(ErrnoError(EISDIR));
#endif
  return {};
}

}  // namespace ovmcp::sys
