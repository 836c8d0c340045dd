// Serving with tool calls in parallel. The loop reads every line and answers each message but
// a tool call itself, at once; a tool call goes to one of at most `parallel` workers, which
// runs it and writes its reply. One mutex keeps the writes apart, so each reply goes out whole
// as one line, through one buffer for the session. The running calls are known by their ids,
// which is how a cancellation finds its call.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/mcp/loop.hpp"
#include "platform/mcp/messages.hpp"
#include "platform/sys/large_stack.hpp"

namespace ovmcp::mcp {
namespace {

using namespace std::chrono_literals;

class CallPool {
 public:
  CallPool(const Context& serving, LineWriter& writer, std::ostream& errLog, int limit)
      : serving_(serving), writer_(writer), errLog_(errLog), limit_(static_cast<std::size_t>(limit)) {}

  ~CallPool() { Stop(); }
  CallPool(const CallPool&) = delete;
  CallPool& operator=(const CallPool&) = delete;

  // Writes a reply of the loop's own. Fails once any write has failed.
  Result<void> Write(const Reply& reply) {
    std::lock_guard lock(writeMu_);
    if (writeError_) return Fail(*writeError_);
    if (auto written = WriteReply(writer_, reply, buf_); !written) {
      writeError_ = Error::Wrap("failed to write response: ", written.error());
      LogLine(errLog_, "Error handling message: " + writeError_->message());
      return Fail(*writeError_);
    }
    return {};
  }

  // Hands the call to a worker once one is free; waiting for it holds up the reader, so that
  // input is never queued without bound. A call whose id a running call has is refused.
  Result<void> Start(ToolCall&& call) {
    std::string key = json::EncodeCompact(call.id);
    std::unique_lock lock(mu_);
    // The Context has nothing to wait on together with the condition; look at it often.
    while (busy_ >= limit_) {
      if (serving_.Done()) return {};
      cv_.wait_for(lock, 50ms);
    }
    if (running_.contains(key)) {
      lock.unlock();
      return Write(ErrorReply(call.id, kInvalidRequest, "request id " + key + " is already in use by a running call"));
    }
    Context ctx = serving_.WithCancel();
    running_.emplace(key, Running{ctx, false});
    ++busy_;
    queue_.push_back(Job{std::move(key), std::move(ctx), std::move(call)});
    if (idle_ == 0 && workers_.size() < limit_) {
      // Tool handlers walk JSON as deep as it nests: the same stack as the loop's.
      workers_.emplace_back([this] { sys::RunOnStack(sys::kDeepStackBytes, [this] { work(); }); });
    }
    cv_.notify_all();
    return {};
  }

  // Stops the running call of that id without a reply; any other id is ignored.
  void Cancel(const json::Value& requestId) {
    std::lock_guard lock(mu_);
    const auto it = running_.find(json::EncodeCompact(requestId));
    if (it == running_.end()) return;
    it->second.cancelled = true;
    it->second.ctx.Cancel();
  }

  // Stops every running call without a reply and waits for the workers; a reply being
  // written is finished first.
  void Stop() {
    {
      std::lock_guard lock(mu_);
      stopping_ = true;
      for (auto& [key, call] : running_) {
        call.cancelled = true;
        call.ctx.Cancel();
      }
    }
    cv_.notify_all();
    for (auto& w : workers_) w.join();
    workers_.clear();
  }

  // The error of a failed write, once the workers are stopped.
  std::optional<Error> WriteError() {
    std::lock_guard lock(writeMu_);
    return writeError_;
  }

 private:
  struct Running {
    Context ctx;
    bool cancelled;
  };
  struct Job {
    std::string key;
    Context ctx;
    ToolCall call;
  };

  void work() {
    std::unique_lock lock(mu_);
    for (;;) {
      while (queue_.empty() && !stopping_) {
        ++idle_;
        cv_.wait(lock);
        --idle_;
      }
      if (queue_.empty()) return;
      Job job = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      {
        // The reply lives only until it is written: memory holds at most one per worker.
        std::optional<Reply> reply;
        if (!job.ctx.Done()) reply = Server::RunCall(job.ctx, std::move(job.call));
        bool send = false;
        {
          std::lock_guard state(mu_);
          const auto it = running_.find(job.key);
          // Once serving ends (a signal, or its Context), calls are stopped as if cancelled.
          send = reply && !it->second.cancelled && !serving_.Done();
          running_.erase(it);
        }
        if (send && !Write(*reply)) serving_.Cancel();  // the loop ends with the write error
      }
      lock.lock();
      --busy_;
      cv_.notify_all();
    }
  }

  Context serving_;
  LineWriter& writer_;
  std::ostream& errLog_;
  const std::size_t limit_;

  std::mutex mu_;
  std::condition_variable cv_;  // a job queued, a worker freed, or stopping
  std::deque<Job> queue_;
  std::map<std::string, Running> running_;  // by the id's compact JSON
  std::size_t busy_ = 0;                    // calls started and not yet answered
  std::size_t idle_ = 0;                    // workers waiting for a job
  bool stopping_ = false;
  std::vector<std::thread> workers_;  // touched by the loop's thread only

  std::mutex writeMu_;  // one writer at a time; guards buf_ and writeError_
  std::string buf_;
  std::optional<Error> writeError_;
};

}  // namespace

Result<void> ServeParallel(Server& server, const Context& serving, LineReader& reader, LineWriter& writer,
                           std::ostream& errLog, int parallel) {
  CallPool pool(serving, writer, errLog, parallel);
  // A worker's failed write cancels `serving`; that error, already logged, is the one to end with.
  const auto end = [&pool](Error e) -> Result<void> {
    pool.Stop();
    if (auto written = pool.WriteError()) return Fail(*written);
    return Fail(std::move(e));
  };
  for (;;) {
    if (auto err = serving.Err()) return end(*err);
    auto line = reader.Next();
    if (!line) {
      pool.Stop();
      if (auto written = pool.WriteError()) return Fail(*written);
      LogLine(errLog, "Error reading input: " + line.error().message());
      return Fail(line.error());
    }
    if (!*line) {
      pool.Stop();
      if (auto written = pool.WriteError()) return Fail(*written);
      return {};
    }
    Accepted accepted = server.Accept(**line);
    Result<void> written;
    if (accepted.call) {
      written = pool.Start(std::move(*accepted.call));
    } else if (accepted.cancel) {
      pool.Cancel(*accepted.cancel);
    } else if (accepted.reply) {
      written = pool.Write(*accepted.reply);
    }
    if (!written) return end(written.error());
  }
}

}  // namespace ovmcp::mcp
