// Serving with tool calls in parallel, on real pipes: replies as calls finish, the loop's own
// answers in between, cancellation, duplicate ids, a full pool and its queue, end of input,
// signals, and the pool's threads.
// Calls wait on gates the test opens, so every order here is decided by the test, not by time.
#include <gtest/gtest.h>
#include <signal.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/json/json.hpp"
#include "platform/mcp/call_pool.hpp"
#include "platform/mcp/stdio.hpp"
#include "platform/sys/condition.hpp"
#include "support/pipes.hpp"
#include "support/sleep.hpp"

namespace ovmcp::mcp {
namespace {

using namespace std::chrono_literals;
using namespace testsupport;

// Tool calls that wait until the test opens their gate (the "gate" argument) or their Context
// ends, and what they saw.
class Gates {
 public:
  ToolHandler Handler() {
    return [this](const Context& ctx, const CallToolRequest& req) -> Result<CallToolResult> {
      const std::string gate = req.arguments.value("gate", "");
      std::unique_lock lock(mu_);
      ++started_;
      maxRunning_ = std::max(maxRunning_, ++running_);
      cv_.NotifyAll();
      const bool opened = cv_.Wait(lock, ctx, [&] { return open_.contains(gate); });
      --running_;
      if (!opened) {
        stopped_.insert(gate);
        cv_.NotifyAll();
        return CallToolResult::Error("request failed: " + ctx.Err()->message());
      }
      return CallToolResult::Text("done " + gate);
    };
  }
  void Open(const std::string& gate) {
    std::lock_guard lock(mu_);
    open_.insert(gate);
    cv_.NotifyAll();
  }
  void WaitStarted(int n) {
    std::unique_lock lock(mu_);
    cv_.Wait(lock, [&] { return started_ >= n; });
  }
  void WaitStopped(const std::string& gate) {
    std::unique_lock lock(mu_);
    cv_.Wait(lock, [&] { return stopped_.contains(gate); });
  }
  int Started() {
    std::lock_guard lock(mu_);
    return started_;
  }
  int MaxRunning() {
    std::lock_guard lock(mu_);
    return maxRunning_;
  }
  std::set<std::string> Stopped() {
    std::lock_guard lock(mu_);
    return stopped_;
  }

 private:
  std::mutex mu_;
  sys::Condition cv_;
  std::set<std::string> open_, stopped_;
  int started_ = 0, running_ = 0, maxRunning_ = 0;
};

std::string call(const std::string& id, const std::string& gate) {
  return R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"tools/call","params":{"name":"Wait","arguments":{"gate":")" +
         gate + "\"}}}\n";
}
std::string ping(const std::string& id) {
  return R"({"jsonrpc":"2.0","id":)" + id +
         R"(,"method":"ping"})"
         "\n";
}
std::string cancel(const std::string& id) {
  return R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":)" + id +
         R"(,"reason":"user"}})"
         "\n";
}
std::string done(const std::string& id, const std::string& gate) {
  return R"({"id":)" + id + R"(,"jsonrpc":"2.0","result":{"content":[{"text":"done )" + gate + R"(","type":"text"}]}})";
}
std::string pong(const std::string& id) { return R"({"id":)" + id + R"(,"jsonrpc":"2.0","result":{}})"; }

// One serving session on pipes, on a thread of its own.
class Session {
 public:
  Session(Server& server, int parallel, Context ctx = Context()) {
    thread_ = std::thread([this, &server, parallel, ctx] {
      result_ = ServeFds(server, ctx, in_.r, out_.w, err_, {.parallel = parallel});
      out_.closeWrite();
    });
  }
  ~Session() {
    in_.closeWrite();
    if (thread_.joinable()) thread_.join();
  }

  void Send(const std::string& lines) { in_.write(lines); }
  // The next reply line without "\n"; "" once output has ended.
  std::string Next() {
    for (;;) {
      if (const auto nl = buf_.find('\n'); nl != std::string::npos) {
        std::string line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        return line;
      }
      char chunk[4096];
      const long n = readFd(out_.r, chunk, sizeof chunk);
      if (n <= 0) return std::exchange(buf_, std::string());
      buf_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // Ends input, waits for serving to end and gives its result; whatever is left unread of the
  // output goes to `rest`.
  Result<void> Finish(std::string* rest = nullptr) {
    in_.closeWrite();
    return Join(rest);
  }
  Result<void> Join(std::string* rest = nullptr) {
    std::string tail = readAll(out_.r);
    thread_.join();
    if (rest) *rest = buf_ + tail;
    return result_;
  }
  std::string Log() const { return err_.str(); }

 private:
  Pipe in_, out_;
  std::ostringstream err_;
  Result<void> result_;
  std::thread thread_;
  std::string buf_;
};

class ParallelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.AddTool(Tool{"Wait", "", R"({"type":"object"})", {}}, gates.Handler())); }
  Gates gates;
  Server server{"s", "1"};
};

TEST_F(ParallelTest, RepliesGoOutAsCallsFinishAndOtherMessagesAreAnsweredAtOnce) {
  Session s(server, 3);
  s.Send(call("1", "a") + call("\"two\"", "b") + call("3", "c"));
  gates.WaitStarted(3);
  s.Send(ping("4") +
         R"({"jsonrpc":"2.0","id":5,"method":"nope"})"
         "\n" +
         "\n");
  EXPECT_EQ(s.Next(), pong("4"));
  EXPECT_EQ(s.Next(), R"({"error":{"code":-32601,"message":"Method nope not found"},"id":5,"jsonrpc":"2.0"})");
  EXPECT_EQ(s.Next(), R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})");
  gates.Open("c");
  EXPECT_EQ(s.Next(), done("3", "c"));
  gates.Open("a");
  EXPECT_EQ(s.Next(), done("1", "a"));
  gates.Open("b");
  EXPECT_EQ(s.Next(), done("\"two\"", "b"));
  std::string rest;
  ASSERT_TRUE(s.Finish(&rest));
  EXPECT_EQ(rest, "");
  EXPECT_EQ(s.Log(), "");
}

TEST_F(ParallelTest, ACancelStopsItsRunningCallWithoutAReplyAndAnyOtherCancelIsIgnored) {
  Session s(server, 4);
  s.Send(call("1", "a") + call("2", "b"));
  gates.WaitStarted(2);
  // Unknown ids, an id of the wrong type, a request that is no call, malformed cancels.
  s.Send(cancel("99") + cancel("\"1\"") + ping("7") + cancel("7") +
         R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{}})"
         "\n" +
         R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":[1]}})"
         "\n" +
         R"({"jsonrpc":"2.0","method":"notifications/cancelled"})"
         "\n");
  EXPECT_EQ(s.Next(), pong("7"));
  s.Send(cancel("1") + cancel("1"));
  gates.WaitStopped("a");
  gates.Open("b");
  EXPECT_EQ(s.Next(), done("2", "b"));
  s.Send(cancel("2") + call("5", "c"));  // a finished call's id
  gates.Open("c");
  EXPECT_EQ(s.Next(), done("5", "c"));
  std::string rest;
  ASSERT_TRUE(s.Finish(&rest));
  EXPECT_EQ(rest, "");
  EXPECT_EQ(gates.Stopped(), std::set<std::string>{"a"});
}

TEST_F(ParallelTest, ACallWithTheIdOfARunningCallIsRefusedAndTheFirstRunsOn) {
  Session s(server, 4);
  s.Send(call("1", "a"));
  gates.WaitStarted(1);
  s.Send(call("1", "b") + call("1.0", "b"));
  const std::string refused =
      R"({"error":{"code":-32600,"message":"request id 1 is already in use by a running call"},"id":1,"jsonrpc":"2.0"})";
  EXPECT_EQ(s.Next(), refused);
  EXPECT_EQ(s.Next(), refused);
  gates.Open("a");
  EXPECT_EQ(s.Next(), done("1", "a"));
  ASSERT_TRUE(s.Finish());
  EXPECT_EQ(gates.Started(), 1);
}

TEST_F(ParallelTest, WithEverySlotTakenACancelFreesItsSlotForAQueuedCallAndAPingIsAnsweredAtOnce) {
  Session s(server, 2);
  s.Send(call("1", "a") + call("2", "b") + call("3", "c"));
  gates.WaitStarted(2);  // a call cancelled before its handler runs never reaches its gate
  s.Send(cancel("1") + ping("4"));
  EXPECT_EQ(s.Next(), pong("4"));
  gates.WaitStopped("a");
  gates.WaitStarted(3);  // call 3 has call 1's slot
  gates.Open("c");
  EXPECT_EQ(s.Next(), done("3", "c"));
  gates.Open("b");
  EXPECT_EQ(s.Next(), done("2", "b"));
  std::string rest;
  ASSERT_TRUE(s.Finish(&rest));
  EXPECT_EQ(rest, "");
}

TEST_F(ParallelTest, ACancelledQueuedCallNeverRunsAndGetsNoReply) {
  Session s(server, 2);
  s.Send(call("1", "a") + call("2", "b") + call("3", "c") + cancel("3") + ping("4"));
  EXPECT_EQ(s.Next(), pong("4"));
  gates.Open("c");
  gates.Open("a");
  EXPECT_EQ(s.Next(), done("1", "a"));
  gates.Open("b");
  EXPECT_EQ(s.Next(), done("2", "b"));
  std::string rest;
  ASSERT_TRUE(s.Finish(&rest));
  EXPECT_EQ(rest, "");
  EXPECT_EQ(gates.Started(), 2);
}

// Two run, two wait in the queue; the fifth call waits for room there, and the ping behind it
// with it.
TEST_F(ParallelTest, ReadingStopsOnlyWhenTheQueueIsFull) {
  Session s(server, 2);
  s.Send(call("1", "a") + call("2", "b") + call("3", "c") + call("4", "d") + call("5", "e") + ping("6"));
  gates.WaitStarted(2);
  gates.Open("a");
  EXPECT_EQ(s.Next(), done("1", "a"));
  EXPECT_EQ(s.Next(), pong("6"));
  for (const char* gate : {"b", "c", "d", "e"}) gates.Open(gate);
  std::set<std::string> rest;
  for (int i = 0; i < 4; ++i) rest.insert(s.Next());
  EXPECT_EQ(rest, (std::set<std::string>{done("2", "b"), done("3", "c"), done("4", "d"), done("5", "e")}));
  ASSERT_TRUE(s.Finish());
  EXPECT_EQ(gates.MaxRunning(), 2);
}

// Input that says when it has been read to its end.
class WatchedInput : public std::streambuf {
 public:
  explicit WatchedInput(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }
  void WaitEnd() {
    std::unique_lock lock(mu_);
    ended_.Wait(lock, [&] { return end_; });
  }

 protected:
  int_type underflow() override {
    std::lock_guard lock(mu_);
    end_ = true;
    ended_.NotifyAll();
    return traits_type::eof();
  }

 private:
  std::string text_;
  std::mutex mu_;
  sys::Condition ended_;
  bool end_ = false;
};

TEST_F(ParallelTest, AtEndOfInputTheRunningAndQueuedCallsAreAnsweredAndServingEndsWithSuccess) {
  WatchedInput input(call("1", "a") + call("2", "b") + call("3", "c"));
  std::istream in(&input);
  std::ostringstream out, err;
  Result<void> served;
  std::thread serving([&] { served = ServeStdio(server, Context(), in, out, err, {.parallel = 2}); });
  input.WaitEnd();
  for (const char* gate : {"a", "b", "c"}) gates.Open(gate);
  serving.join();
  ASSERT_TRUE(served) << served.error().message();
  std::set<std::string> lines;
  std::istringstream written(out.str());
  for (std::string line; std::getline(written, line);) lines.insert(line);
  EXPECT_EQ(lines, (std::set<std::string>{done("1", "a"), done("2", "b"), done("3", "c")}));
  EXPECT_EQ(gates.Stopped(), std::set<std::string>{});
  EXPECT_EQ(err.str(), "");
}

#ifndef _WIN32
TEST_F(ParallelTest, ASignalStopsTheRunningCallsWithoutRepliesAndEndsWithContextCanceled) {
  Session s(server, 3);
  s.Send(call("1", "a") + call("2", "b"));
  gates.WaitStarted(2);
  kill(getpid(), SIGTERM);
  std::string rest;
  auto served = s.Join(&rest);
  ASSERT_FALSE(served);
  EXPECT_EQ(served.error().message(), "context canceled");
  EXPECT_EQ(rest, "");
  EXPECT_EQ(gates.Stopped(), (std::set<std::string>{"a", "b"}));
  // Logged when the signal found the loop waiting for input, as without workers.
  EXPECT_TRUE(std::regex_match(
      s.Log(), std::regex(R"((\d{4}/\d\d/\d\d \d\d:\d\d:\d\d Error reading input: context canceled\n)?)")))
      << s.Log();
}
#endif

TEST_F(ParallelTest, AFailedWriteOfACallsReplyIsLoggedAndEndsServing) {
  Pipe in, out;
  out.closeRead();  // nobody reads replies any more
  in.write(call("1", "a"));
  gates.Open("a");
  std::ostringstream err;
  auto served = ServeFds(server, Context(), in.r, out.w, err, {.parallel = 2});
  ASSERT_FALSE(served);
  EXPECT_TRUE(served.error().message().starts_with("failed to write response: write fd ")) << served.error().message();
  EXPECT_NE(err.str().find("Error handling message: failed to write response: "), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find("Error reading input"), std::string::npos) << err.str();
}

// A throwing handler is answered as a failing one is, with or without parallel calls.
TEST(ServeCalls, AHandlerThatThrowsIsAnsweredWithAnInternalErrorAndServingGoesOn) {
  Server server("s", "1");
  ASSERT_TRUE(server.AddTool(
      Tool{"Throw", "", R"({"type":"object"})", {}},
      [](const Context&, const CallToolRequest&) -> Result<CallToolResult> { throw std::runtime_error("boom"); }));
  for (const int parallel : {1, 3}) {
    std::istringstream in(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"Throw"}})"
                          "\n" +
                          ping("2"));
    std::ostringstream out, err;
    auto served = ServeStdio(server, Context(), in, out, err, {.parallel = parallel});
    ASSERT_TRUE(served) << parallel << ": " << served.error().message();
    std::set<std::string> lines;
    std::istringstream written(out.str());
    for (std::string line; std::getline(written, line);) lines.insert(line);
    EXPECT_EQ(lines, (std::set<std::string>{R"({"error":{"code":-32603,"message":"boom"},"id":1,"jsonrpc":"2.0"})",
                                            pong("2")}))
        << parallel;
  }
}

// The pool's threads: one for each running call, none for a queued one; a call that ends
// hands its thread to the next queued call.
TEST_F(ParallelTest, EachRunningCallHasOneThreadAndAQueuedCallNone) {
  struct Discard final : LineWriter {
    Result<void> Write(std::string_view) override { return {}; }
  } discard;
  std::ostringstream err;
  ReplyWriter replies(discard, err);
  CallPool pool(Context(), replies, 4);
  const auto toolCall = [&](int id) {
    return ToolCall{id, {"Wait", json::Value{{"gate", std::to_string(id)}}}, gates.Handler()};
  };
  for (int id = 0; id < 5; ++id) ASSERT_TRUE(pool.Start(toolCall(id)));
  gates.WaitStarted(4);
  EXPECT_EQ(pool.Threads(), 4u);
  gates.Open("0");
  gates.WaitStarted(5);
  EXPECT_EQ(pool.Threads(), 4u);
  for (const char* gate : {"1", "2", "3", "4"}) gates.Open(gate);
  EXPECT_TRUE(pool.Drain());
  EXPECT_EQ(pool.Threads(), 0u);
  EXPECT_EQ(err.str(), "");
}

// Many calls of many sizes at once, with cancels, pings and duplicate ids among them: every
// line that comes out is one whole reply, and every call that was not cancelled is answered
// once. Run under ThreadSanitizer too (scripts/test.sh).
TEST(ParallelStress, EveryLineIsOneWholeReplyAndEveryCallIsAnsweredOnce) {
  Server server("s", "1");
  ASSERT_TRUE(server.AddTool(Tool{"Sized", "", R"({"type":"object"})", {}},
                             [](const Context& ctx, const CallToolRequest& req) -> Result<CallToolResult> {
                               const auto n = req.arguments.value("n", std::size_t{0});
                               if (n % 7 == 0)
                                 testsupport::SleepUnlessDone(ctx, 2ms);  // some are still running when cancelled
                               return CallToolResult::Text(std::string(n * 37 % 150000, n % 2 ? '<' : 'x'));
                             }));
  constexpr int kCalls = 300;
  std::string input;
  std::set<int> named;  // by a cancel
  for (int i = 0; i < kCalls; ++i) {
    input += R"({"jsonrpc":"2.0","id":)" + std::to_string(i) +
             R"(,"method":"tools/call","params":{"name":"Sized","arguments":{"n":)" + std::to_string(i) + "}}}\n";
    if (i % 10 == 0) input += ping("\"p" + std::to_string(i) + "\"");
    for (const int c : {i % 13 == 0 ? i : -1, i % 17 == 0 ? i / 2 : -1}) {
      if (c < 0) continue;
      input += cancel(std::to_string(c));
      named.insert(c);
    }
  }
  const std::size_t mustAnswer = kCalls - named.size();

  // Input stays open until every call no cancel names is answered: end of input would stop
  // the calls still running.
  Pipe in, out;
  std::mutex mu;
  std::condition_variable cv;
  std::map<int, int> answered;
  std::vector<std::string> faults;
  std::thread feeder([&] {
    in.write(input);
    std::unique_lock lock(mu);
    cv.wait(lock, [&] {
      std::size_t n = 0;
      for (const auto& [id, count] : answered) n += named.contains(id) ? 0 : 1;
      return n == mustAnswer || !faults.empty();
    });
    in.closeWrite();
  });
  std::thread drain([&] {
    std::string buf;
    char chunk[65536];
    for (long n; (n = readFd(out.r, chunk, sizeof chunk)) > 0;) {
      buf.append(chunk, static_cast<std::size_t>(n));
      for (std::size_t nl; (nl = buf.find('\n')) != std::string::npos; buf.erase(0, nl + 1)) {
        const std::string line = buf.substr(0, nl);
        auto reply = json::Parse(line);
        std::lock_guard lock(mu);
        const bool whole = reply && reply->contains("result") && !reply->contains("error");
        if (whole && (*reply)["id"].is_number()) {
          const auto id = (*reply)["id"].get<std::size_t>();
          if ((*reply)["result"]["content"][0]["text"].get<std::string>().size() == id * 37 % 150000) {
            ++answered[static_cast<int>(id)];
          } else {
            faults.push_back(line.substr(0, 200));
          }
        } else if (!whole) {
          faults.push_back(line.substr(0, 200));
        }
        cv.notify_all();
      }
    }
    if (!buf.empty()) faults.push_back("unterminated: " + buf.substr(0, 200));
  });
  std::ostringstream err;
  auto served = ServeFds(server, Context(), in.r, out.w, err, {.parallel = 8});
  out.closeWrite();
  feeder.join();
  drain.join();
  ASSERT_TRUE(served) << served.error().message();
  EXPECT_EQ(faults, std::vector<std::string>{});
  for (const auto& [id, count] : answered) EXPECT_EQ(count, 1) << id;
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace ovmcp::mcp
