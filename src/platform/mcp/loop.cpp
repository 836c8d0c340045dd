#include "platform/mcp/loop.hpp"

#include <ctime>
#include <ostream>

#include "platform/json/json.hpp"
#include "platform/sys/local_time.hpp"

namespace ovmcp::mcp {
namespace {

// "2006/01/02 15:04:05 " in local time.
std::string logPrefix() {
  const std::tm tm = sys::LocalTime(std::time(nullptr));
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S ", &tm);
  return buf;
}

// Replies go out through one buffer of this size, kept for the whole session.
constexpr std::size_t kWriteBuffer = 64 * 1024;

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

Result<void> ReplyWriter::Write(const Reply& reply) {
  std::lock_guard lock(mu_);
  if (failed_) return Fail(*failed_);
  if (auto written = WriteReply(writer_, reply, buf_); !written) {
    // A write cut short because serving ended is no write failure: serving ends with that end.
    if (written.error().Is(Context::kCanceled) || written.error().Is(Context::kDeadline)) return written;
    failed_ = Error::Wrap("failed to write response: ", written.error());
    LogLine(errLog_, "Error handling message: " + failed_->message());
    return Fail(*failed_);
  }
  return {};
}

std::optional<Error> ReplyWriter::Failed() {
  std::lock_guard lock(mu_);
  return failed_;
}

Result<void> ServeLines(Server& server, const Context& serving, LineReader& reader, LineWriter& writer,
                        std::ostream& errLog) {
  ReplyWriter replies(writer, errLog);
  for (;;) {
    if (auto err = serving.Err()) return Fail(*err);
    auto line = reader.Next();
    if (!line) {
      LogLine(errLog, "Error reading input: " + line.error().message());
      return Fail(line.error());
    }
    if (!*line) return {};
    auto reply = server.HandleParts(serving, **line);
    // A call that serving's end stopped gets no reply, and serving ends as it would between lines.
    if (auto err = serving.Err()) return Fail(*err);
    if (reply) {
      if (auto written = replies.Write(*reply); !written) return written;
    }
  }
}

}  // namespace ovmcp::mcp
