/*
 * Runs a function on a thread with a chosen stack size. StartThread gives a heap copy of the
 * function to the new thread's start routine, which owns it and frees it when the work returns.
 * Thread joins that thread when it is moved over or destroyed. RunOnStack waits for the work and
 * carries back any exception it throws.
 */
#include "platform/sys/large_stack.hpp"

#include <cerrno>
#include <exception>
#include <memory>
#include <utility>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#endif

#include "platform/sys/os_error.hpp"

namespace ovmcp::sys {
namespace {

using Work = std::function<void()>;

#ifdef _WIN32
unsigned __stdcall start(void* arg) {
  // This takes ownership of the Work that StartThread released, so the Work is freed once the call
  // returns, even if it unwinds.
  const std::unique_ptr<Work> work(static_cast<Work*>(arg));
  (*work)();
  return 0;
}
#else
void* start(void* arg) {
  const std::unique_ptr<Work> work(static_cast<Work*>(arg));
  (*work)();
  return nullptr;
}
#endif

}  // namespace

Thread::Thread(Thread&& other) noexcept { *this = std::move(other); }

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    // A thread this object already holds is waited for before it takes over the other's, so no
    // thread is left running unjoined.
    Join();
#ifdef _WIN32
    handle_ = std::exchange(other.handle_, nullptr);
#else
    thread_ = other.thread_;
    joinable_ = std::exchange(other.joinable_, false);
#endif
  }
  return *this;
}

void Thread::Join() {
#ifdef _WIN32
  if (handle_ == nullptr) return;
  WaitForSingleObject(handle_, INFINITE);
  CloseHandle(std::exchange(handle_, nullptr));
#else
  if (!std::exchange(joinable_, false)) return;
  pthread_join(thread_, nullptr);
#endif
}

Result<Thread> StartThread(std::size_t bytes, std::function<void()> work) {
  auto arg = std::make_unique<Work>(std::move(work));
  Thread t;
#ifdef _WIN32
  const uintptr_t h = _beginthreadex(nullptr, static_cast<unsigned>(bytes), start, arg.get(),
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  // _beginthreadex reports failure through errno; arg still owns the function here and frees it on
  // this return.
  if (h == 0) return Fail("start thread: " + ErrnoError(errno).message());
  t.handle_ = reinterpret_cast<void*>(h);
#else
  pthread_attr_t attr;
  if (const int rc = pthread_attr_init(&attr); rc != 0) return Fail("start thread: " + ErrnoError(rc).message());
  int rc = pthread_attr_setstacksize(&attr, bytes);
  if (rc == 0) rc = pthread_create(&t.thread_, &attr, start, arg.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) return Fail("start thread: " + ErrnoError(rc).message());
  t.joinable_ = true;
#endif
  arg.release();  // the thread owns it now
  return t;
}

void RunOnStack(std::size_t bytes, const std::function<void()>& work) {
  // An exception may not leave a thread's start routine: it is carried to the waiting caller.
  std::exception_ptr thrown;
  auto started = StartThread(bytes, [&] {
    try {
      work();
    } catch (...) {
      thrown = std::current_exception();
    }
  });
  // No thread could be made, so the work runs on the caller's own stack and gets no larger size.
  if (!started) return work();
  // The join must come before this function returns, because the lambda refers to work and thrown
  // on this frame.
  started->Join();
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace ovmcp::sys
