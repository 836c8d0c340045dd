/*
 * Gives tests one set of pipe calls on Windows and POSIX by wrapping the C runtime's pipe, read,
 * write and close. readAll drains a descriptor until read reports end or failure. Pipe owns both
 * ends, closes each at most once, and its write expects the whole string to go through in one
 * call.
 */
#pragma once
// Pipes through the C runtime's descriptors, for serving on real file descriptors in tests.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <string>
#include <string_view>

namespace ovmcp::testsupport {

#ifdef _WIN32
// Binary mode keeps bytes untranslated, and the pipe gets a 1 << 20 byte buffer.
inline int makePipe(int fds[2]) { return _pipe(fds, 1 << 20, _O_BINARY); }
inline long readFd(int fd, void* buf, unsigned n) { return _read(fd, buf, n); }
inline long writeFd(int fd, const void* buf, unsigned n) { return _write(fd, buf, n); }
inline void closeFd(int fd) { _close(fd); }
#else
inline int makePipe(int fds[2]) { return ::pipe(fds); }
inline long readFd(int fd, void* buf, unsigned n) { return ::read(fd, buf, n); }
inline long writeFd(int fd, const void* buf, unsigned n) { return ::write(fd, buf, n); }
inline void closeFd(int fd) { ::close(fd); }
#endif

// Stops on 0 (every write end closed) or -1 (error) alike and returns what came before, so it
// blocks until the writers close.
inline std::string readAll(int fd) {
  std::string out;
  char buf[4096];
  for (long n; (n = readFd(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

struct Pipe {
  int r = -1, w = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(makePipe(fds), 0);
    r = fds[0];
    w = fds[1];
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  // Setting -1 lets the destructor call this again without closing a descriptor twice.
  void closeRead() {
    if (r >= 0) closeFd(r);
    r = -1;
  }
  void closeWrite() {
    if (w >= 0) closeFd(w);
    w = -1;
  }
  // A failed ASSERT returns only from this function, not from the test that called it.
  void write(std::string_view s) const {
    ASSERT_EQ(writeFd(w, s.data(), static_cast<unsigned>(s.size())), static_cast<long>(s.size()));
  }
};

}  // namespace ovmcp::testsupport
