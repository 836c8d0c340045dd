#pragma once
// What handling one message deals in, below both the server and the envelope reader: a tool
// call's request, result and handler, a reply line in parts, and a line taken apart.
#include <functional>
#include <optional>
#include <string>

#include "platform/json/json.hpp"
#include "platform/sys/context.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::mcp {

// A tools/call request as a handler sees it.
struct CallToolRequest {
  std::string name;
  json::Value arguments;  // as sent: null when absent, and possibly not an object
};

// A tool result: one text item, flagged as an error or not, and a second one when `note` is
// set. The texts are byte strings; invalid UTF-8 reaches the client as U+FFFD.
struct CallToolResult {
  std::string text;
  bool isError = false;
  std::string note;  // a short word about the result for the agent, after it

  static CallToolResult Text(std::string text) { return {std::move(text), false, {}}; }
  static CallToolResult Error(std::string text) { return {std::move(text), true, {}}; }
};

// One reply line in three parts: `text` goes out JSON-escaped between `head` and `tail`, so
// that a tool result of megabytes is escaped on its way to the wire and never held twice.
struct Reply {
  Reply(std::string line) : head(std::move(line)) {}  // a whole line, nothing to escape
  Reply(std::string head, std::string text, std::string tail)
      : head(std::move(head)), text(std::move(text)), tail(std::move(tail)) {}

  std::string head;
  std::string text;
  std::string tail;

  std::string Line() const;  // the whole line, without "\n"
};

// A handler error becomes the JSON-RPC error -32603 with the error's message.
using ToolHandler = std::function<Result<CallToolResult>(const Context&, const CallToolRequest&)>;

// A tools/call request whose tool was found and whose parameters decode: ready to run, on any
// thread.
struct ToolCall {
  json::Value id;
  CallToolRequest request;
  ToolHandler handler;
};

// One input line taken apart without running a tool. At most one member is set; none for a
// message that needs no reply.
struct Accepted {
  std::optional<Reply> reply;         // the reply, to be written now
  std::optional<ToolCall> call;       // a tool call, whose reply Server::RunCall gives
  std::optional<json::Value> cancel;  // notifications/cancelled: the requestId it names
};

// A line answered with `reply` and nothing more.
Accepted Answer(Reply reply);

}  // namespace ovmcp::mcp
