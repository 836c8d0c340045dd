/*
 * Joins a Reply into one line, escaping only its text; Answer wraps one as Accepted.
 */
#include "platform/mcp/call.hpp"

namespace ovmcp::mcp {

std::string Reply::Line() const {
  std::string out = head;
  json::AppendEscaped(out, text);
  out += tail;
  return out;
}

Accepted Answer(Reply reply) {
  Accepted a;
  a.reply = std::move(reply);
  return a;
}

}  // namespace ovmcp::mcp
