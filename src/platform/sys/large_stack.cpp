#include "platform/sys/large_stack.hpp"

#include <exception>

#ifdef _WIN32
#include <process.h>
#include <windows.h>

#include "platform/sys/os_handle.hpp"
#else
#include <pthread.h>
#endif

namespace ovmcp::sys {
namespace {

struct Job {
  const std::function<void()>& work;
  std::exception_ptr thrown;
};

// An exception may not leave a thread's start routine: it is carried to the waiting caller.
void runJob(void* arg) {
  auto* job = static_cast<Job*>(arg);
  try {
    job->work();
  } catch (...) {
    job->thrown = std::current_exception();
  }
}

#ifdef _WIN32
unsigned __stdcall start(void* arg) {
  runJob(arg);
  return 0;
}
#else
void* start(void* arg) {
  runJob(arg);
  return nullptr;
}
#endif

}  // namespace

void RunOnStack(std::size_t bytes, const std::function<void()>& work) {
  Job job{work, nullptr};
#ifdef _WIN32
  const uintptr_t h =
      _beginthreadex(nullptr, static_cast<unsigned>(bytes), start, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (h == 0) return work();
  const Handle thread(reinterpret_cast<HANDLE>(h));
  WaitForSingleObject(thread.get(), INFINITE);
#else
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return work();
  pthread_t thread;
  const bool made = pthread_attr_setstacksize(&attr, bytes) == 0 && pthread_create(&thread, &attr, start, &job) == 0;
  pthread_attr_destroy(&attr);
  if (!made) return work();
  pthread_join(thread, nullptr);
#endif
  if (job.thrown) std::rethrow_exception(job.thrown);
}

}  // namespace ovmcp::sys
