#pragma once
// The operating-system side of serving: line reading and writing on file descriptors, the
// signal watcher and the error log's time stamp. Private to platform/mcp.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sys/context.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::mcp {

class LineReader {
 public:
  virtual ~LineReader() = default;
  // The next line including its "\n"; nothing at end of input. Ends with the Context's error
  // when the Context ends while waiting.
  virtual Result<std::optional<std::string>> Next() = 0;
};

class LineWriter {
 public:
  virtual ~LineWriter() = default;
  // Writes the bytes as they are (a line brings its own "\n"). Ends with the Context's error
  // when the writer has one and it ends.
  virtual Result<void> Write(std::string_view bytes) = 0;
};

// Bytes read so far, cut into lines as they complete. Each byte is looked at once for "\n",
// however many reads a long line takes to arrive.
class LineBuffer {
 public:
  void Append(const char* data, std::size_t size) { buf_.append(data, size); }
  // The next complete line including its "\n", or nothing until one has arrived.
  std::optional<std::string> TakeLine();

 private:
  std::string buf_;
  std::size_t scanned_ = 0;  // bytes of buf_ known to hold no "\n"
};

// How errors name a descriptor: "standard input", "standard output", or "fd N".
std::string StreamName(int fd);

// A reader of `fd` whose waits end as soon as `ctx` ends. Destroying it cancels `ctx`.
std::unique_ptr<LineReader> NewFdReader(int fd, const Context& ctx);
// A writer of `fd` whose writes end with the Context's error as soon as `ctx` ends, even when
// the reader at the other end has stopped reading.
std::unique_ptr<LineWriter> NewFdWriter(int fd, const Context& ctx);

// While alive, SIGINT and SIGTERM (Ctrl-C and console close on Windows) cancel `ctx` instead
// of ending the process, and a closed standard output fails a write instead of killing it.
class SignalScope {
 public:
  explicit SignalScope(const Context& ctx);
  ~SignalScope();
  SignalScope(const SignalScope&) = delete;
  SignalScope& operator=(const SignalScope&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Tunes the allocator for a long-running server whose messages can be megabytes long: memory
// freed after one large reply is kept for the next instead of being returned to the system
// and faulted in again, which costs more than the copying itself.
void TuneAllocator();

}  // namespace ovmcp::mcp
