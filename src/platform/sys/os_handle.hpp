#pragma once
// The one owner of an operating-system handle: a file descriptor (Fd) or a Windows HANDLE
// (Handle). It closes what it holds when it goes; close() closes sooner and reports the error
// that a deferred write may only show there. For src/platform only.
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <utility>

namespace ovmcp::sys {

#ifdef _WIN32
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.h_, nullptr));
    return *this;
  }
  ~Handle() { reset(); }

  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  // For calls that hand back a new handle through a pointer; what was held is closed first.
  HANDLE* put() {
    reset();
    return &h_;
  }
  void reset(HANDLE h = nullptr) {
    if (valid()) CloseHandle(h_);
    h_ = h;
  }
  bool close() {
    const bool ok = CloseHandle(h_) != 0;
    h_ = nullptr;
    return ok;
  }

 private:
  HANDLE h_ = nullptr;
};
#else
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~Fd() { reset(); }

  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (valid()) ::close(fd_);
    fd_ = fd;
  }
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }
  // Gives up ownership: the descriptor stays open and is the caller's.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};
#endif

}  // namespace ovmcp::sys
