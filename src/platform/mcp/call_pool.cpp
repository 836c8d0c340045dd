#include "platform/mcp/call_pool.hpp"

#include <algorithm>

#include "platform/mcp/messages.hpp"

namespace ovmcp::mcp {

CallPool::CallPool(const Context& serving, ReplyWriter& replies, int limit)
    : serving_(serving), replies_(replies), limit_(static_cast<std::size_t>(limit)) {}

Result<void> CallPool::Start(ToolCall&& call) {
  std::unique_lock lock(mu_);
  joinEnded();
  // Reading stops here, and only here: the queue holds as many calls as may run.
  if (!changed_.Wait(lock, serving_, [&] { return queue_.size() < limit_; })) return {};
  std::string key = json::EncodeCompact(call.id);
  if (calls_.contains(key)) {
    lock.unlock();
    return replies_.Write(
        ErrorReply(call.id, kInvalidRequest, "request id " + key + " is already in use by a running call"));
  }
  auto job = std::make_shared<Job>();
  job->key = key;
  job->ctx = serving_.WithCancel();
  job->call = std::move(call);
  calls_.emplace(std::move(key), job);
  queue_.push_back(std::move(job));
  Unstarted unstarted;
  startQueued(unstarted);
  lock.unlock();
  answer(unstarted);
  return {};
}

void CallPool::Cancel(const json::Value& requestId) {
  Unstarted unstarted;
  {
    std::lock_guard lock(mu_);
    const auto it = calls_.find(json::EncodeCompact(requestId));
    if (it == calls_.end()) return;
    const JobPtr job = it->second;
    calls_.erase(it);
    job->cancelled = true;
    job->ctx.Cancel();
    if (job->running) {
      --running_;  // its thread winds down on its own
      startQueued(unstarted);
    } else {
      std::erase(queue_, job);
    }
    changed_.NotifyAll();
  }
  answer(unstarted);
}

bool CallPool::Drain() {
  std::unique_lock lock(mu_);
  return changed_.Wait(lock, serving_, [&] { return calls_.empty(); });
}

void CallPool::Stop() {
  std::map<unsigned, sys::Thread> threads;
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
    for (const auto& [key, job] : calls_) {
      job->cancelled = true;
      job->ctx.Cancel();
    }
    calls_.clear();
    queue_.clear();
    running_ = 0;
    threads.swap(threads_);
    ended_.clear();
    changed_.NotifyAll();
  }
  threads.clear();  // joins them, without the lock they finish under
}

std::size_t CallPool::Threads() {
  std::lock_guard lock(mu_);
  joinEnded();
  return threads_.size();
}

void CallPool::startQueued(Unstarted& unstarted) {
  while (running_ < limit_ && !queue_.empty() && !stopping_) {
    JobPtr job = std::move(queue_.front());
    queue_.pop_front();
    launch(std::move(job), unstarted);
  }
}

void CallPool::launch(JobPtr job, Unstarted& unstarted) {
  ++running_;
  job->running = true;
  const unsigned id = nextThread_++;
  // Tool handlers walk JSON as deep as it nests: the same stack as the loop's.
  auto started = sys::StartThread(sys::kDeepStackBytes, [this, id, job] { work(id, job); });
  if (started) {
    threads_.emplace(id, std::move(*started));
    return;
  }
  // Answered as a handler's error is, so that the call still gets its one reply.
  --running_;
  calls_.erase(job->key);
  changed_.NotifyAll();
  unstarted.push_back(ErrorReply(job->call.id, kInternalError, started.error().message()));
}

void CallPool::answer(const Unstarted& unstarted) {
  for (const Reply& reply : unstarted) {
    if (!replies_.Write(reply)) serving_.Cancel();  // as in work: the loop ends with the write error
  }
}

void CallPool::work(unsigned thread, JobPtr job) {
  for (;;) {
    // The reply lives only until it is written: memory holds at most one per running call.
    std::optional<Reply> reply;
    if (!job->ctx.Done()) reply = Server::RunCall(job->ctx, std::move(job->call));
    bool send = false;
    {
      std::lock_guard lock(mu_);
      // Once serving ends (a signal, a failed write), calls are stopped as if cancelled.
      send = reply && !job->cancelled && !serving_.Done();
    }
    if (send && !replies_.Write(*reply)) serving_.Cancel();  // the loop ends with the write error
    std::lock_guard lock(mu_);
    if (!job->cancelled) {
      calls_.erase(job->key);
      --running_;
      changed_.NotifyAll();
      // The slot this call leaves goes to the next queued call, on this same thread.
      if (!queue_.empty() && !stopping_) {
        job = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        job->running = true;
        continue;
      }
    }
    ended_.push_back(thread);
    return;
  }
}

void CallPool::joinEnded() {
  for (const unsigned id : ended_) threads_.erase(id);  // each has returned: the join is short
  ended_.clear();
}

}  // namespace ovmcp::mcp
