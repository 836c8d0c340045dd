// Serving on streams and on real file descriptors: line framing, end of input, signals and
// the error log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/mcp/stdio.hpp"
#include "platform/sys/os_error.hpp"
#include "support/pipes.hpp"
#include "support/sleep.hpp"

namespace ovmcp::mcp {
namespace {

using namespace std::chrono_literals;
using namespace testsupport;

// Replies are compared as exact text, so kPong fixes the member order and spacing the server
// writes for a ping with id 1.
constexpr const char* kPing = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
constexpr const char* kPong = R"({"id":1,"jsonrpc":"2.0","result":{}})";

// Serves `input` through real pipes, fed from a thread since a pipe holds less than a long
// input, and collects what was written.
struct Served {
  // What ServeFds itself returned, kept apart from the bytes it wrote so a test can check both.
  Result<void> result;
  std::string output;
};
// Both pipe ends are served from threads so neither side stalls on a full pipe; the write end of
// `out` must be closed before `drain` is joined, or readAll never sees end of file.
Served serveThroughPipes(Server& server, const std::string& input, std::ostream& err) {
  Pipe in, out;
  std::thread feeder([&] {
    // Closing the write end after the input is what lets ServeFds see end of input and return.
    in.write(input);
    in.closeWrite();
  });
  Served s;
  // Started before ServeFds so replies longer than a pipe holds are read while they are written.
  std::thread drain([&] { s.output = readAll(out.r); });
  s.result = ServeFds(server, Context(), in.r, out.w, err);
  out.closeWrite();
  feeder.join();
  drain.join();
  return s;
}

// regex_match must cover the whole log, so the error stream holds exactly one stamped line and
// group 1 is its message.
const std::regex kLogLine(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} (.*)\n)");

TEST(ServeStdio, AnswersLineByLineAndDropsAnUnterminatedLastLine) {
  Server server("s", "1");
  // Input is ping, an empty line, ping, then a ping with no newline: the empty line gets a parse
  // error with a null id, and the unterminated last ping gets no reply.
  std::istringstream in(std::string(kPing) + "\n\n" + kPing + "\n" + kPing);
  std::ostringstream out, err;
  auto served = ServeStdio(server, Context(), in, out, err);
  ASSERT_TRUE(served) << served.error().message();
  EXPECT_EQ(out.str(), std::string(kPong) + "\n" +
                           R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})" + "\n" +
                           kPong + "\n");
  EXPECT_EQ(err.str(), "");
}

TEST(ServeFds, EndsQuietlyAtEndOfInputAndHandlesLongLines) {
  Server server("s", "1");
  // 300000 padding bytes make one line far longer than a pipe holds; the string id "x" must come
  // back as a string.
  const std::string longLine =
      R"({"jsonrpc":"2.0","id":"x","method":"ping","params":{"_meta":{"pad":")" + std::string(300000, 'p') + "\"}}}\n";
  std::ostringstream err;
  auto [served, output] = serveThroughPipes(server, longLine + kPing + "\n", err);
  ASSERT_TRUE(served) << served.error().message();
  EXPECT_EQ(output, std::string(R"({"id":"x","jsonrpc":"2.0","result":{}})") + "\n" + kPong + "\n");
  EXPECT_EQ(err.str(), "");
}

TEST(ServeFds, WritesALongResultInPiecesThatJoinToTheWholeLine) {
  // Escapes of every length straddle the write buffer's edges, and the text is longer than
  // a pipe holds, so the reader takes pieces while the rest is written.
  std::string text;
  // Each round adds i % 23 extra bytes, so the escaped pieces land at shifting offsets against the
  // write buffer.
  for (int i = 0; text.size() < 300000; ++i) {
    text += "\"caf\xc3\xa9\" <&> \xe2\x80\xa8 \xff";
    text.append(static_cast<std::size_t>(i % 23), 'x');
  }
  Server server("s", "1");
  ASSERT_TRUE(server.AddTool(
      Tool{"Long", "", R"({"type":"object"})", {}},
      [&](const Context&, const CallToolRequest&) -> Result<CallToolResult> { return CallToolResult::Text(text); }));
  const std::string call = R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"Long"}})";
  // The reply served through the pipes must match what Handle gives directly, once per call, with
  // nothing lost or joined at the line boundary.
  const std::string want = *server.Handle(Context(), call) + "\n";
  std::ostringstream err;
  auto [served, output] = serveThroughPipes(server, call + "\n" + call + "\n", err);
  ASSERT_TRUE(served) << served.error().message();
  EXPECT_EQ(output, want + want);
  // Escaping must grow the reply by more than 75000 bytes beyond the text, so escapes really fill
  // the buffer.
  EXPECT_GT(want.size(), text.size() + 300000 / 4);
}

#ifndef _WIN32
// Windows has no signals to send to oneself; Ctrl-C reaches a console program through the
// console, which the tests do not have.
TEST(ServeFds, ASignalWhileWaitingEndsServingWithContextCanceled) {
  Server server("s", "1");
  Pipe in, out;
  // The input pipe's write end stays open and nothing is written, so only the signal can end
  // ServeFds; the signal is sent while it is blocked reading.
  std::thread killer([] {
    std::this_thread::sleep_for(100ms);
    kill(getpid(), SIGTERM);
  });
  std::ostringstream err;
  auto served = ServeFds(server, Context(), in.r, out.w, err);
  killer.join();
  ASSERT_FALSE(served);
  EXPECT_EQ(served.error().message(), "context canceled");
  std::smatch m;
  const std::string log = err.str();
  ASSERT_TRUE(std::regex_match(log, m, kLogLine)) << log;
  EXPECT_EQ(m[1], "Error reading input: context canceled");
}

// The call a signal stops gets no reply: serving ends at once, as it would between lines.
TEST(ServeFds, ASignalDuringAToolCallCancelsItAndItsResultIsNotWritten) {
  Server server("s", "1");
  ASSERT_TRUE(server.AddTool(Tool{"Slow", "", R"({"type":"object"})", {}},
                             [](const Context& ctx, const CallToolRequest&) -> Result<CallToolResult> {
                               // The tool returns an error result that would be written if serving
                               // went on; SleepUnlessDone returns early once the signal cancels
                               // its Context.
                               testsupport::SleepUnlessDone(ctx, 5s);
                               return CallToolResult::Error("request failed: " +
                                                            ctx.Err().value_or(Error("no")).message());
                             }));
  Pipe in, out;
  in.write(R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"Slow"}})"
           "\n");
  std::thread killer([] {
    std::this_thread::sleep_for(100ms);
    kill(getpid(), SIGINT);
  });
  std::ostringstream err;
  const auto start = std::chrono::steady_clock::now();
  auto served = ServeFds(server, Context(), in.r, out.w, err);
  killer.join();
  // Under 2 s shows the signal cut the 5 s sleep short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  ASSERT_FALSE(served);
  EXPECT_EQ(served.error().message(), "context canceled");
  // Closing the write end lets readAll return; empty output and an empty log show the stopped call
  // was dropped without a reply or a log line.
  out.closeWrite();
  EXPECT_EQ(readAll(out.r), "");
  EXPECT_EQ(err.str(), "");
}

#endif

TEST(ServeFds, AWriteFailureIsLoggedAndEndsServing) {
  Server server("s", "1");
  Pipe in, out;
  // With the read end closed, writing the ping's reply fails; the message names the descriptor
  // number and the platform's error text.
  out.closeRead();  // nobody reads replies any more
  in.write(std::string(kPing) + "\n");
  std::ostringstream err;
  auto served = ServeFds(server, Context(), in.r, out.w, err);
  ASSERT_FALSE(served);
#ifdef _WIN32
  const std::string expected =
      "failed to write response: write fd " + std::to_string(out.w) + ": " + sys::WindowsError(ERROR_NO_DATA).message();
#else
  const std::string expected = "failed to write response: write fd " + std::to_string(out.w) + ": broken pipe";
#endif
  EXPECT_EQ(served.error().message(), expected);
  std::smatch m;
  const std::string log = err.str();
  ASSERT_TRUE(std::regex_match(log, m, kLogLine)) << log;
  EXPECT_EQ(m[1], "Error handling message: " + expected);
}

TEST(ServeFds, EndsWhenItsContextEnds) {
  Server server("s", "1");
  Pipe in, out;
  std::ostringstream err;
  // No input ever arrives, so only the 100 ms deadline ends serving.
  auto served = ServeFds(server, Context().WithTimeout(100ms), in.r, out.w, err);
  ASSERT_FALSE(served);
  EXPECT_EQ(served.error().message(), "context deadline exceeded");
}

}  // namespace
}  // namespace ovmcp::mcp
