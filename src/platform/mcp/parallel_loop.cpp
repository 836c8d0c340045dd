// Serving with tool calls in parallel. The loop reads every line and answers each message but
// a tool call itself, at once; tool calls go to the CallPool, whose threads write their
// replies as they finish. Each reply goes out whole as one line.
#include "platform/mcp/call_pool.hpp"
#include "platform/mcp/loop.hpp"

namespace ovmcp::mcp {

Result<void> ServeParallel(Server& server, const Context& serving, LineReader& reader, LineWriter& writer,
                           std::ostream& errLog, int parallel) {
  ReplyWriter replies(writer, errLog);
  CallPool pool(serving, replies, parallel);
  // A call's failed write cancels `serving`; that error, already logged, is the one to end
  // with. Any other is logged with `log` in front, when given.
  const auto end = [&](Error e, std::string_view log = {}) -> Result<void> {
    pool.Stop();
    if (auto failed = replies.Failed()) return Fail(*failed);
    if (!log.empty()) LogLine(errLog, std::string(log) + e.message());
    return Fail(std::move(e));
  };
  for (;;) {
    if (auto err = serving.Err()) return end(*err);
    auto line = reader.Next();
    if (!line) return end(line.error(), "Error reading input: ");
    if (!*line) {
      // Calls running or queued are answered before serving ends; only a signal stops them,
      // and ends serving as it would at any other time, even when the calls it stopped were
      // the last ones.
      pool.Drain();
      if (auto err = serving.Err()) return end(*err);
      return {};
    }
    Accepted accepted = server.Accept(**line);
    Result<void> written;
    if (accepted.call) {
      written = pool.Start(std::move(*accepted.call));
    } else if (accepted.cancel) {
      pool.Cancel(*accepted.cancel);
    } else if (accepted.reply) {
      written = replies.Write(*accepted.reply);
    }
    if (!written) return end(written.error());
  }
}

}  // namespace ovmcp::mcp
