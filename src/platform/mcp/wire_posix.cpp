#ifndef _WIN32
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/mcp/wire.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/os_handle.hpp"
#include "platform/sys/pipe.hpp"

namespace ovmcp::mcp {
namespace {

class FdReader final : public LineReader {
 public:
  // The Context's end, whoever ends it, wakes the poll below.
  FdReader(int fd, Context ctx) : fd_(fd), ctx_(std::move(ctx)), watch_(ctx_.OnDone([this] { wake_.Signal(); })) {}
  ~FdReader() override { ctx_.Cancel(); }

  Result<std::optional<std::string>> Next() override {
    for (;;) {
      if (auto line = lines_.TakeLine()) return line;
      if (eof_) return std::optional<std::string>();
      if (auto err = ctx_.Err()) return Fail(*err);

      pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_.r.get(), POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return Fail("poll " + StreamName(fd_) + ": " + sys::ErrnoError(errno).message());
      }
      if (fds[1].revents != 0) {
        if (auto err = ctx_.Err()) return Fail(*err);
      }
      if (fds[0].revents == 0) continue;
      char chunk[64 * 1024];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return Fail("read " + StreamName(fd_) + ": " + sys::ErrnoError(errno).message());
      }
      if (n == 0) {
        eof_ = true;
        continue;
      }
      lines_.Append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
  Context ctx_;
  sys::WakePipe wake_;
  Context::Watch watch_;  // after wake_, which it writes to
  LineBuffer lines_;
  bool eof_ = false;
};

// A write whose client has stopped reading blocks, and must not hold serving once it ends. The
// descriptor stays blocking, because its flags are shared with whoever else holds it (standard
// error after `2>&1`, the parent's terminal), and writes stay whole (a write of PIPE_BUF bytes
// at a time after poll costs a 4 MiB reply ten times the copying). Instead the Context's end
// interrupts the write with a signal whose handler does nothing: the write returns what it has
// written, and no write starts after the end. A signal that comes just before the write has
// started interrupts nothing, so it is repeated, from a thread of its own, until the write has
// returned.
constexpr int kInterruptSignal = SIGURG;  // ignored by default; nothing else here uses it

extern "C" void onInterrupt(int) {}

class FdWriter final : public LineWriter {
 public:
  FdWriter(int fd, Context ctx)
      : fd_(fd),
        ctx_(std::move(ctx)),
        writing_(std::make_shared<Writing>()),
        watch_(ctx_.OnDone([w = writing_] { interruptUntilReturned(w); })) {
    static std::once_flag once;
    std::call_once(once, [] {
      struct sigaction sa {};
      sa.sa_handler = onInterrupt;
      sigemptyset(&sa.sa_mask);
      sa.sa_flags = 0;  // no SA_RESTART: the interrupted write returns
      sigaction(kInterruptSignal, &sa, nullptr);
    });
  }

  Result<void> Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      {
        std::lock_guard lock(writing_->mu);
        // Looked at under the lock the interrupter takes: an end after this look finds the write.
        if (auto err = ctx_.Err()) return Fail(*err);
        writing_->thread = pthread_self();
        writing_->active = true;
      }
      const ssize_t n = write(fd_, bytes.data(), bytes.size());
      const int err = errno;
      if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) {
        pollfd p{fd_, POLLOUT, 0};  // a descriptor someone made non-blocking: wait for room
        (void)poll(&p, 1, -1);
      }
      {
        std::lock_guard lock(writing_->mu);
        writing_->active = false;
      }
      if (n < 0) {
        if (err == EINTR || err == EAGAIN || err == EWOULDBLOCK) continue;
        return Fail("write " + StreamName(fd_) + ": " + sys::ErrnoError(err).message());
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }

 private:
  struct Writing {
    std::mutex mu;
    pthread_t thread{};
    bool active = false;  // `thread` is inside write or poll
  };

  static void interruptUntilReturned(const std::shared_ptr<Writing>& w) {
    const auto interrupt = [w] {
      std::lock_guard lock(w->mu);
      if (w->active) pthread_kill(w->thread, kInterruptSignal);
      return w->active;
    };
    if (!interrupt()) return;
    try {
      std::thread([interrupt] {
        do {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (interrupt());
      }).detach();
    } catch (const std::system_error&) {  // no thread to be had: the first signal has to do
    }
  }

  int fd_;
  Context ctx_;
  std::shared_ptr<Writing> writing_;
  Context::Watch watch_;  // after writing_, which it uses
};

std::atomic<int> gSignalFd{-1};

extern "C" void onSignal(int) {
  const int saved = errno;
  const int fd = gSignalFd.load();
  if (fd >= 0) {
    const char b = 's';
    (void)!write(fd, &b, 1);
  }
  errno = saved;
}

}  // namespace

std::unique_ptr<LineReader> NewFdReader(int fd, const Context& ctx) { return std::make_unique<FdReader>(fd, ctx); }
std::unique_ptr<LineWriter> NewFdWriter(int fd, const Context& ctx) { return std::make_unique<FdWriter>(fd, ctx); }

struct SignalScope::Impl {
  Context ctx;
  sys::WakePipe pipe;
  std::thread thread;
  struct sigaction oldInt {
  }, oldTerm{}, oldPipe{};
};

SignalScope::SignalScope(const Context& ctx) : impl_(std::make_unique<Impl>()) {
  impl_->ctx = ctx;
  fcntl(impl_->pipe.w.get(), F_SETFL, O_NONBLOCK);
  gSignalFd.store(impl_->pipe.w.get());

  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, &impl_->oldInt);
  sigaction(SIGTERM, &sa, &impl_->oldTerm);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &impl_->oldPipe);

  Impl* impl = impl_.get();
  impl_->thread = std::thread([impl] {
    for (;;) {
      char b = 0;
      const ssize_t n = read(impl->pipe.r.get(), &b, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || b == 'q') return;
      impl->ctx.Cancel();
    }
  });
}

SignalScope::~SignalScope() {
  sigaction(SIGINT, &impl_->oldInt, nullptr);
  sigaction(SIGTERM, &impl_->oldTerm, nullptr);
  sigaction(SIGPIPE, &impl_->oldPipe, nullptr);
  gSignalFd.store(-1);
  impl_->pipe.Signal('q');
  impl_->thread.join();
}

void TuneAllocator() {
#ifdef __GLIBC__
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);  // the largest value glibc accepts
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
  });
#endif
}

}  // namespace ovmcp::mcp
#endif
