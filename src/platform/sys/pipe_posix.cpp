#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys/os_error.hpp"
#include "platform/sys/pipe.hpp"

namespace ovmcp::sys {

Result<void> OpenPipe(int (&fds)[2]) {
#ifdef __APPLE__
  // macOS has no pipe2: the flag follows at once. The process runner holds its spawn lock
  // from here to the spawn, so no child it starts can come between and inherit the ends.
  if (::pipe(fds) != 0) return Fail(ErrnoError(errno));
  for (const int fd : fds) {
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
      const int err = errno;
      ::close(fds[0]);
      ::close(fds[1]);
      return Fail(ErrnoError(err));
    }
  }
#else
  if (::pipe2(fds, O_CLOEXEC) != 0) return Fail(ErrnoError(errno));
#endif
  return {};
}

WakePipe::WakePipe() {
  int fds[2];
  if (OpenPipe(fds)) {
    r.reset(fds[0]);
    w.reset(fds[1]);
  }
}

void WakePipe::Signal(char b) const {
  while (::write(w.get(), &b, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace ovmcp::sys
#endif
