// Serving on streams and on real file descriptors: line framing, end of input, signals and
// the error log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/mcp/stdio.hpp"

namespace ovmcp::mcp {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPing = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
constexpr const char* kPong = R"({"id":1,"jsonrpc":"2.0","result":{}})";

std::string readAll(int fd) {
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

struct Pipe {
  int r = -1, w = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    r = fds[0];
    w = fds[1];
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void closeRead() {
    if (r >= 0) close(r);
    r = -1;
  }
  void closeWrite() {
    if (w >= 0) close(w);
    w = -1;
  }
  void write(std::string_view s) const { ASSERT_EQ(::write(w, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
};

const std::regex kLogLine(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} (.*)\n)");

TEST(ServeStdio, AnswersLineByLineAndDropsAnUnterminatedLastLine) {
  Server server("s", "1");
  std::istringstream in(std::string(kPing) + "\n\n" + kPing + "\n" + kPing);
  std::ostringstream out, err;
  auto served = ServeStdio(server, Context(), in, out, err);
  ASSERT_TRUE(served) << served.error().message();
  EXPECT_EQ(out.str(), std::string(kPong) + "\n" +
                           R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})" + "\n" + kPong + "\n");
  EXPECT_EQ(err.str(), "");
}

TEST(ServeFds, EndsQuietlyAtEndOfInputAndHandlesLongLines) {
  Server server("s", "1");
  Pipe in, out;
  const std::string longLine = R"({"jsonrpc":"2.0","id":"x","method":"ping","params":{"_meta":{"pad":")" +
                               std::string(300000, 'p') + "\"}}}\n";
  std::thread feeder([&] {
    in.write(longLine);
    in.write(std::string(kPing) + "\n");
    in.closeWrite();
  });
  std::string output;
  std::thread drain([&] { output = readAll(out.r); });
  std::ostringstream err;
  auto served = ServeFds(server, Context(), in.r, out.w, err);
  out.closeWrite();
  feeder.join();
  drain.join();
  ASSERT_TRUE(served) << served.error().message();
  EXPECT_EQ(output, std::string(R"({"id":"x","jsonrpc":"2.0","result":{}})") + "\n" + kPong + "\n");
  EXPECT_EQ(err.str(), "");
}

TEST(ServeFds, ASignalWhileWaitingEndsServingWithContextCanceled) {
  Server server("s", "1");
  Pipe in, out;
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

TEST(ServeFds, ASignalDuringAToolCallCancelsItAndItsResultIsStillWritten) {
  Server server("s", "1");
  ASSERT_TRUE(server.AddTool(Tool{"Slow", "", R"({"type":"object"})", {}},
                             [](const Context& ctx, const CallToolRequest&) -> Result<CallToolResult> {
                               ctx.WaitFor(5s);
                               return CallToolResult::Error("request failed: " + ctx.Err().value_or(Error("no")).message());
                             }));
  Pipe in, out;
  in.write(R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"Slow"}})" "\n");
  std::thread killer([] {
    std::this_thread::sleep_for(100ms);
    kill(getpid(), SIGINT);
  });
  std::ostringstream err;
  const auto start = std::chrono::steady_clock::now();
  auto served = ServeFds(server, Context(), in.r, out.w, err);
  killer.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  ASSERT_FALSE(served);
  EXPECT_EQ(served.error().message(), "context canceled");
  out.closeWrite();
  EXPECT_EQ(readAll(out.r),
            R"({"id":7,"jsonrpc":"2.0","result":{"content":[{"text":"request failed: context canceled","type":"text"}],"isError":true}})" "\n");
  EXPECT_EQ(err.str(), "");
}

TEST(ServeFds, AWriteFailureIsLoggedAndEndsServing) {
  Server server("s", "1");
  Pipe in, out;
  out.closeRead();  // nobody reads replies any more
  in.write(std::string(kPing) + "\n");
  std::ostringstream err;
  auto served = ServeFds(server, Context(), in.r, out.w, err);
  ASSERT_FALSE(served);
  const std::string expected = "failed to write response: write fd " + std::to_string(out.w) + ": broken pipe";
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
  auto served = ServeFds(server, Context().WithTimeout(100ms), in.r, out.w, err);
  ASSERT_FALSE(served);
  EXPECT_EQ(served.error().message(), "context deadline exceeded");
}

}  // namespace
}  // namespace ovmcp::mcp
