// What both wire readers share: cutting input into lines and naming the standard streams.
#include <cstring>

#include "platform/mcp/wire.hpp"

namespace ovmcp::mcp {

std::optional<std::string> LineBuffer::TakeLine() {
  const void* nl = std::memchr(buf_.data() + scanned_, '\n', buf_.size() - scanned_);
  if (nl == nullptr) {
    scanned_ = buf_.size();
    return std::nullopt;
  }
  const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(nl) - buf_.data()) + 1;
  std::string line = buf_.substr(0, end);
  buf_.erase(0, end);
  scanned_ = 0;
  return line;
}

std::string StreamName(int fd) {
  if (fd == 0) return "standard input";
  if (fd == 1) return "standard output";
  return "fd " + std::to_string(fd);
}

}  // namespace ovmcp::mcp
