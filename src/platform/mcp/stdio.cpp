#include "platform/mcp/stdio.hpp"

#include <ctime>
#include <iostream>

#include "platform/json/json.hpp"
#include "platform/mcp/loop.hpp"
#include "platform/sys/large_stack.hpp"
#include "platform/sys/local_time.hpp"

namespace ovmcp::mcp {
namespace {

class StreamReader final : public LineReader {
 public:
  explicit StreamReader(std::istream& in) : in_(in) {}
  Result<std::optional<std::string>> Next() override {
    std::string line;
    if (!std::getline(in_, line)) {
      if (in_.bad()) return Fail("read error");
      return std::optional<std::string>();
    }
    if (in_.eof()) return std::optional<std::string>();  // no "\n": dropped
    line += '\n';
    return std::optional<std::string>(std::move(line));
  }

 private:
  std::istream& in_;
};

class StreamWriter final : public LineWriter {
 public:
  explicit StreamWriter(std::ostream& out) : out_(out) {}
  Result<void> Write(std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out_.flush();
    if (!out_) return Fail("write error");
    return {};
  }

 private:
  std::ostream& out_;
};

// "2006/01/02 15:04:05 " in local time.
std::string logPrefix() {
  const std::tm tm = sys::LocalTime(std::time(nullptr));
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S ", &tm);
  return buf;
}

// Replies go out through one buffer of this size, kept for the whole session.
constexpr std::size_t kWriteBuffer = 64 * 1024;

Result<void> serveLines(Server& server, const Context& ctx, LineReader& reader, LineWriter& writer,
                        std::ostream& errLog) {
  std::string buf;
  for (;;) {
    if (auto err = ctx.Err()) return Fail(*err);
    auto line = reader.Next();
    if (!line) {
      LogLine(errLog, "Error reading input: " + line.error().message());
      return Fail(line.error());
    }
    if (!*line) return {};
    if (auto reply = server.HandleParts(ctx, **line)) {
      if (auto written = WriteReply(writer, *reply, buf); !written) {
        Error e = Error::Wrap("failed to write response: ", written.error());
        LogLine(errLog, "Error handling message: " + e.message());
        return Fail(std::move(e));
      }
    }
  }
}

// Messages are handled on a stack of known size: the JSON walks recurse as deep as the input
// nests, and the main thread's stack may be small (1 MiB on Windows, or a low `ulimit -s`).
Result<void> loop(Server& server, const Context& ctx, LineReader& reader, LineWriter& writer, std::ostream& errLog,
                  const ServeOptions& options) {
  Result<void> result;
  sys::RunOnStack(sys::kDeepStackBytes, [&] {
    result = options.parallel > 1 ? ServeParallel(server, ctx, reader, writer, errLog, options.parallel)
                                  : serveLines(server, ctx, reader, writer, errLog);
  });
  return result;
}

}  // namespace

void LogLine(std::ostream& errLog, std::string_view text) {
  std::string line = logPrefix();
  line += text;
  line += '\n';
  errLog.write(line.data(), static_cast<std::streamsize>(line.size()));
  errLog.flush();
}

// A reply that fits the buffer goes out in one write.
Result<void> WriteReply(LineWriter& writer, const Reply& reply, std::string& buf) {
  if (buf.capacity() < kWriteBuffer) buf.reserve(kWriteBuffer);
  buf.assign(reply.head);
  for (std::size_t from = 0; from < reply.text.size();) {
    if (buf.size() + 6 > kWriteBuffer) {  // no room for the longest escape
      if (auto written = writer.Write(buf); !written) return written;
      buf.clear();
    }
    from = json::AppendEscapedUpTo(buf, reply.text, from, kWriteBuffer);
  }
  buf += reply.tail;
  buf += '\n';
  return writer.Write(buf);
}

Result<void> ServeFds(Server& server, const Context& ctx, int inFd, int outFd, std::ostream& errLog,
                      const ServeOptions& options) {
  TuneAllocator();
  const Context serving = ctx.WithCancel();
  SignalScope signals(serving);
  auto reader = NewFdReader(inFd, serving);
  auto writer = NewFdWriter(outFd);
  return loop(server, serving, *reader, *writer, errLog, options);
}

Result<void> ServeStdio(Server& server, const Context& ctx, std::istream& in, std::ostream& out, std::ostream& errLog,
                        const ServeOptions& options) {
  if (&in == &std::cin && &out == &std::cout) {
    std::cout.flush();
    return ServeFds(server, ctx, 0, 1, errLog, options);
  }
  const Context serving = ctx.WithCancel();
  SignalScope signals(serving);
  StreamReader reader(in);
  StreamWriter writer(out);
  auto result = loop(server, serving, reader, writer, errLog, options);
  serving.Cancel();
  return result;
}

}  // namespace ovmcp::mcp
