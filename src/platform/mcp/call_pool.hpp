#pragma once
// The tool calls of the parallel loop: up to `limit` run at once, each on a thread of its own
// with the deep stack; those beyond wait in a queue of up to `limit` more. The loop's thread
// hands calls in and cancels them and never waits for a call, only for room in a full queue.
// Private to platform/mcp.
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/json/json.hpp"
#include "platform/mcp/loop.hpp"
#include "platform/mcp/server.hpp"
#include "platform/sys/condition.hpp"
#include "platform/sys/large_stack.hpp"

namespace ovmcp::mcp {

class CallPool {
 public:
  // Calls run under children of `serving`; its end (a signal, a failed write) stops them all
  // without replies. A failed write of a reply cancels `serving`.
  CallPool(const Context& serving, ReplyWriter& replies, int limit);
  ~CallPool() { Stop(); }
  CallPool(const CallPool&) = delete;
  CallPool& operator=(const CallPool&) = delete;

  // Runs the call now when a slot is free, else queues it; with the queue full, waits for room
  // first (or for `serving` to end). A call whose id a running or queued call has is refused
  // (-32600); only that refusal's write can fail.
  Result<void> Start(ToolCall&& call);

  // A running call of that id is stopped and its slot goes to the next queued call at once; a
  // queued one is dropped. Neither gets a reply. Any other id is ignored.
  void Cancel(const json::Value& requestId);

  // Waits until every running and queued call has been answered (true), or `serving` ends.
  bool Drain();

  // Stops every call without a reply and joins every thread.
  void Stop();

  // Threads alive: one per running call, and cancelled calls still winding down.
  std::size_t Threads();

 private:
  struct Job {
    std::string key;  // the id's compact JSON
    Context ctx;
    ToolCall call;
    bool running = false;    // guarded by mu_, as is cancelled
    bool cancelled = false;  // taken out of calls_ and its slot freed by Cancel or Stop
  };
  using JobPtr = std::shared_ptr<Job>;

  // Replies to calls whose thread could not start, written once mu_ is released: a write may
  // wait for the client.
  using Unstarted = std::vector<Reply>;
  void launch(JobPtr job, Unstarted& unstarted);  // with mu_ held and a slot free
  void startQueued(Unstarted& unstarted);         // with mu_ held
  void answer(const Unstarted& unstarted);        // without mu_
  void work(unsigned thread, JobPtr job);
  void joinEnded();  // with mu_ held

  Context serving_;
  ReplyWriter& replies_;
  const std::size_t limit_;

  std::mutex mu_;
  sys::Condition changed_;               // a call answered or dropped, or room in the queue
  std::map<std::string, JobPtr> calls_;  // running and queued, by key
  std::deque<JobPtr> queue_;
  std::size_t running_ = 0;  // slots taken
  bool stopping_ = false;
  unsigned nextThread_ = 0;
  std::map<unsigned, sys::Thread> threads_;
  std::vector<unsigned> ended_;  // threads that have returned and wait to be joined
};

}  // namespace ovmcp::mcp
