#pragma once
// The pieces of serving both loops use: the error log's lines, the writing of replies, and the
// one-at-a-time loop itself (ServeLines); ServeParallel is the loop that runs tool calls in
// parallel (parallel_loop.cpp). Private to platform/mcp.
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/mcp/server.hpp"
#include "platform/mcp/wire.hpp"

namespace ovmcp::mcp {

// Writes "YYYY/MM/DD HH:MM:SS " in local time, the text and "\n" to the error log.
void LogLine(std::ostream& errLog, std::string_view text);

// Writes the reply and its "\n" through `buf`, a buffer kept for the session: a long result
// is escaped a piece at a time while the client reads the piece before.
Result<void> WriteReply(LineWriter& writer, const Reply& reply, std::string& buf);

// Writes replies whole, one at a time from any thread, through one buffer for the session. A
// failed write is logged as "Error handling message: failed to write response: ..." and
// fails with that error, as does every write after it. A write that serving's end cuts short
// fails with the Context's error and is not logged.
class ReplyWriter {
 public:
  ReplyWriter(LineWriter& writer, std::ostream& errLog) : writer_(writer), errLog_(errLog) {}
  Result<void> Write(const Reply& reply);
  // The error of the write that failed, if one did.
  std::optional<Error> Failed();

 private:
  LineWriter& writer_;
  std::ostream& errLog_;
  std::mutex mu_;  // guards everything below
  std::string buf_;
  std::optional<Error> failed_;
};

// Reads, handles and answers one line at a time until input ends (success), `serving` ends,
// or reading or writing fails.
Result<void> ServeLines(Server& server, const Context& serving, LineReader& reader, LineWriter& writer,
                        std::ostream& errLog);

// Serves with up to `parallel` tool calls running at once, each on a thread of its own; the
// loop itself answers every other message as it arrives.
Result<void> ServeParallel(Server& server, const Context& serving, LineReader& reader, LineWriter& writer,
                           std::ostream& errLog, int parallel);

}  // namespace ovmcp::mcp
