/*
 * Serves MCP over a pair of streams. ServeStdio hands std::cin with std::cout to ServeFds, which
 * reads and writes the raw descriptors; any other streams go through the StreamReader and
 * StreamWriter wrappers defined here. Both paths make a cancellable serving Context and keep a
 * SignalScope on it while serving. They then run the serial or parallel loop on a deep stack.
 */
#include "platform/mcp/stdio.hpp"

#include <iostream>

#include "platform/mcp/loop.hpp"
#include "platform/sys/large_stack.hpp"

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
    // getline succeeded but hit end of input, so the last line had no "\n". It is reported as end
    // of input and never handled: input "a\nb" yields "a\n", then nothing.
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
    // Flushing each reply puts it on the wire before the next line is read. A failed write or
    // flush leaves the stream failed, which the check below reports.
    out_.flush();
    if (!out_) return Fail("write error");
    return {};
  }

 private:
  std::ostream& out_;
};

// Messages are handled on a stack of known size: the JSON walks recurse as deep as the input
// nests, and the main thread's stack may be small (1 MiB on Windows, or a low `ulimit -s`).
Result<void> loop(Server& server, const Context& ctx, LineReader& reader, LineWriter& writer, std::ostream& errLog,
                  const ServeOptions& options) {
  Result<void> result;
  sys::RunOnStack(sys::kDeepStackBytes, [&] {
    // A parallel value of 0 or 1 takes the serial loop.
    result = options.parallel > 1 ? ServeParallel(server, ctx, reader, writer, errLog, options.parallel)
                                  : ServeLines(server, ctx, reader, writer, errLog);
  });
  return result;
}

}  // namespace

Result<void> ServeFds(Server& server, const Context& ctx, int inFd, int outFd, std::ostream& errLog,
                      const ServeOptions& options) {
  TuneAllocator();
  const Context serving = ctx.WithCancel();
  SignalScope signals(serving);
  auto reader = NewFdReader(inFd, serving);
  auto writer = NewFdWriter(outFd, serving);
  return loop(server, serving, *reader, *writer, errLog, options);
}

Result<void> ServeStdio(Server& server, const Context& ctx, std::istream& in, std::ostream& out, std::ostream& errLog,
                        const ServeOptions& options) {
  if (&in == &std::cin && &out == &std::cout) {
    // Bytes already buffered in std::cout must come out before anything written straight to
    // descriptor 1.
    std::cout.flush();
    return ServeFds(server, ctx, 0, 1, errLog, options);
  }
  const Context serving = ctx.WithCancel();
  SignalScope signals(serving);
  StreamReader reader(in);
  StreamWriter writer(out);
  auto result = loop(server, serving, reader, writer, errLog, options);
  // The fd path gets this cancel from its reader's destructor. StreamReader has none, so serving
  // is ended here, before SignalScope is destroyed.
  serving.Cancel();
  return result;
}

}  // namespace ovmcp::mcp
