#pragma once
// Work that recurses as deep as its input: on a thread whose stack does not depend on the
// platform's default (1 MiB for a Windows main thread, `ulimit -s` on POSIX systems).
#include <cstddef>
#include <functional>

#include "platform/text/error.hpp"

#ifndef _WIN32
#include <pthread.h>
#endif

namespace ovmcp::sys {

// The stack serve's loop and each of its tool calls run on. JSON nested to the parsers' limit
// needs about 4 MiB in the release build's recursive walks, several times that with
// sanitizers. Reserved address space, not memory: pages are taken only as the stack grows.
inline constexpr std::size_t kDeepStackBytes = std::size_t{64} << 20;

// A started thread, joined when it goes.
class Thread {
 public:
  Thread() = default;
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  ~Thread() { Join(); }
  void Join();

 private:
  friend Result<Thread> StartThread(std::size_t bytes, std::function<void()> work);
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  pthread_t thread_{};
  bool joinable_ = false;
#endif
};

// Starts `work` on a new thread with a stack of `bytes`. An exception that leaves `work` ends
// the process, as with std::thread.
Result<Thread> StartThread(std::size_t bytes, std::function<void()> work);

// Runs `work` on a new thread with a stack of `bytes` and waits for it; an exception it throws
// is thrown here. When no such thread can be made, runs it on the calling thread.
void RunOnStack(std::size_t bytes, const std::function<void()>& work);

}  // namespace ovmcp::sys
