#ifndef _WIN32
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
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

class FdWriter final : public LineWriter {
 public:
  explicit FdWriter(int fd) : fd_(fd) {}

  Result<void> Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN) {
          pollfd p{fd_, POLLOUT, 0};
          poll(&p, 1, -1);
          continue;
        }
        return Fail("write " + StreamName(fd_) + ": " + sys::ErrnoError(errno).message());
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }

 private:
  int fd_;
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
std::unique_ptr<LineWriter> NewFdWriter(int fd) { return std::make_unique<FdWriter>(fd); }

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
