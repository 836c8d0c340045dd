#pragma once
// The one owner of an operating-system handle: a file descriptor (Fd) or a Windows HANDLE
// (Handle). It closes what it holds when it goes; close() closes sooner and reports the error
// that a deferred write may only show there. No system header comes with it, so that a public
// header may hold one (FileLock does) without pulling windows.h into other subsystems; a
// HANDLE is a void* there.
#include <utility>

namespace ovmcp::sys {

#ifdef _WIN32
class Handle {
 public:
  Handle() = default;
  explicit Handle(void* h) : h_(h) {}
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.h_, nullptr));
    return *this;
  }
  ~Handle() { reset(); }

  bool valid() const;  // neither null nor INVALID_HANDLE_VALUE
  void* get() const { return h_; }
  // For calls that hand back a new handle through a pointer; what was held is closed first.
  void** put() {
    reset();
    return &h_;
  }
  void reset(void* h = nullptr);
  bool close();

 private:
  void* h_ = nullptr;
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
  void reset(int fd = -1);
  int close();
  // Gives up ownership: the descriptor stays open and is the caller's.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};
#endif

}  // namespace ovmcp::sys
