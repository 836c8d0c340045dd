/*
 * close() forgets the handle or descriptor even when closing fails, so the destructor never closes
 * it a second time.
 */
#include "platform/sys/os_handle.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace ovmcp::sys {

#ifdef _WIN32
bool Handle::valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }

void Handle::reset(void* h) {
  if (valid()) CloseHandle(h_);
  h_ = h;
}

bool Handle::close() {
  const bool ok = CloseHandle(h_) != 0;
  h_ = nullptr;
  return ok;
}
#else
void Fd::reset(int fd) {
  if (valid()) ::close(fd_);
  fd_ = fd;
}

int Fd::close() {
  const int rc = ::close(fd_);
  fd_ = -1;
  return rc;
}
#endif

}  // namespace ovmcp::sys
