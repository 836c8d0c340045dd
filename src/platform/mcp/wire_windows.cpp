#ifdef _WIN32
// Windows has no poll() for console and pipe handles: a reader thread reads standard input
// into a shared buffer, and a read that is still pending when serving ends is abandoned.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/mcp/wire.hpp"
#include "platform/sys/condition.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/os_handle.hpp"

namespace ovmcp::mcp {
namespace {

struct Shared {
  std::mutex mu;
  sys::Condition arrived;  // bytes, the end or an error
  std::uint64_t reads = 0;
  LineBuffer lines;
  bool eof = false;
  std::optional<std::string> error;
};

class ThreadReader final : public LineReader {
 public:
  ThreadReader(int fd, Context ctx) : ctx_(std::move(ctx)), shared_(std::make_shared<Shared>()) {
    _setmode(fd, _O_BINARY);
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    std::thread([h, name = StreamName(fd), s = shared_] {
      char chunk[64 * 1024];
      for (;;) {
        DWORD n = 0;
        const bool ok = ReadFile(h, chunk, sizeof chunk, &n, nullptr) != 0;
        const DWORD err = ok ? 0 : GetLastError();
        std::lock_guard lock(s->mu);
        if (!ok && err != ERROR_BROKEN_PIPE) {
          s->error = "read " + name + ": " + sys::WindowsError(err).message();
        } else if (n == 0) {
          s->eof = true;  // end of a file, or every writer of the pipe closed it
        } else {
          s->lines.Append(chunk, n);
        }
        ++s->reads;
        s->arrived.NotifyAll();
        if (!ok || n == 0) return;
      }
    }).detach();
  }
  ~ThreadReader() override { ctx_.Cancel(); }

  Result<std::optional<std::string>> Next() override {
    std::unique_lock lock(shared_->mu);
    for (;;) {
      if (auto line = shared_->lines.TakeLine()) return line;
      if (shared_->eof) return std::optional<std::string>();
      if (shared_->error) return Fail(*shared_->error);
      const std::uint64_t seen = shared_->reads;
      if (!shared_->arrived.Wait(lock, ctx_, [&] { return shared_->reads != seen; })) return Fail(*ctx_.Err());
    }
  }

 private:
  Context ctx_;
  std::shared_ptr<Shared> shared_;
};

// A write whose client has stopped reading blocks in WriteFile, and must not hold serving once
// it ends: the Context's end cancels the write (CancelSynchronousIo). A cancel that comes just
// before WriteFile has started finds nothing to cancel, so it is repeated, on a thread of its
// own, until the write has returned; no write starts after the end.
class HandleWriter final : public LineWriter {
 public:
  // Binary mode too, so that nothing written through the C runtime gains a "\r" either.
  HandleWriter(int fd, Context ctx)
      : h_(reinterpret_cast<HANDLE>(_get_osfhandle(fd))),
        name_(StreamName(fd)),
        ctx_(std::move(ctx)),
        writing_(std::make_shared<Writing>()),
        watch_(ctx_.OnDone([w = writing_] { cancelUntilReturned(w); })) {
    _setmode(fd, _O_BINARY);
  }

  Result<void> Write(std::string_view bytes) override {
    HANDLE self = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      return Fail("write " + name_ + ": " + sys::WindowsError(GetLastError()).message());
    }
    const sys::Handle thread(self);
    std::string_view rest = bytes;
    while (!rest.empty()) {
      {
        std::lock_guard lock(writing_->mu);
        // Looked at under the lock the canceller takes: an end after this look finds the thread.
        if (auto err = ctx_.Err()) return Fail(*err);
        writing_->thread = self;
      }
      DWORD n = 0;
      const DWORD want = rest.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest.size());
      const bool ok = WriteFile(h_, rest.data(), want, &n, nullptr) != 0;
      const DWORD err = ok ? 0 : GetLastError();
      {
        std::lock_guard lock(writing_->mu);
        writing_->thread = nullptr;
      }
      if (!ok) {
        if (auto ended = ctx_.Err()) return Fail(*ended);
        return Fail("write " + name_ + ": " + sys::WindowsError(err).message());
      }
      rest.remove_prefix(n);
    }
    return {};
  }

 private:
  struct Writing {
    std::mutex mu;
    HANDLE thread = nullptr;  // the thread inside WriteFile, if one is
  };

  static void cancelUntilReturned(const std::shared_ptr<Writing>& w) {
    const auto cancel = [w] {
      std::lock_guard lock(w->mu);
      if (w->thread != nullptr) CancelSynchronousIo(w->thread);
      return w->thread != nullptr;
    };
    if (!cancel()) return;
    try {
      std::thread([cancel] {
        do {
          Sleep(5);
        } while (cancel());
      }).detach();
    } catch (const std::system_error&) {  // no thread to be had: the first cancel has to do
    }
  }

  HANDLE h_;
  std::string name_;
  Context ctx_;
  std::shared_ptr<Writing> writing_;
  Context::Watch watch_;  // after writing_, which it uses
};

std::mutex gSignalMu;
std::condition_variable gSignalEnded;
Context* gSignalCtx = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  std::unique_lock lock(gSignalMu);
  if (gSignalCtx == nullptr) return FALSE;
  gSignalCtx->Cancel();  // the handler runs on a thread of its own, so locking is fine
  // Windows ends the process as soon as the handler of a close event returns: wait until
  // serving has stopped its calls and finished any reply it was writing, within the 5 seconds
  // Windows gives a handler.
  if (event == CTRL_CLOSE_EVENT) {
    gSignalEnded.wait_for(lock, std::chrono::seconds(4), [] { return gSignalCtx == nullptr; });
  }
  return TRUE;
}

}  // namespace

std::unique_ptr<LineReader> NewFdReader(int fd, const Context& ctx) { return std::make_unique<ThreadReader>(fd, ctx); }
std::unique_ptr<LineWriter> NewFdWriter(int fd, const Context& ctx) { return std::make_unique<HandleWriter>(fd, ctx); }

struct SignalScope::Impl {
  Context ctx;
};

SignalScope::SignalScope(const Context& ctx) : impl_(std::make_unique<Impl>()) {
  impl_->ctx = ctx;
  {
    std::lock_guard lock(gSignalMu);
    gSignalCtx = &impl_->ctx;
  }
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

SignalScope::~SignalScope() {
  {
    std::lock_guard lock(gSignalMu);
    gSignalCtx = nullptr;
  }
  gSignalEnded.notify_all();  // before removing the handler, which a waiting handler may hold up
  SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

void TuneAllocator() {}

}  // namespace ovmcp::mcp
#endif
