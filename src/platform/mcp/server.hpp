#pragma once
// The MCP server: a table of tools and the JSON-RPC 2.0 handling of one message at a time.
// Handle() is the whole protocol and touches no file descriptor; stdio.hpp puts it on the wire.
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.hpp"
#include "platform/mcp/call.hpp"
#include "platform/mcp/tool.hpp"
#include "platform/sys/context.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::mcp {

struct RequestMessage;  // envelope.hpp

class Server {
 public:
  // A server that declares the tools capability (listChanged true) and nothing else.
  Server(std::string name, std::string version);

  // Adds a tool, replacing any tool of the same name. Fails only when the tool's raw input
  // schema is not JSON. Safe to call while other threads handle messages.
  Result<void> AddTool(const Tool& tool, ToolHandler handler);

  // The registered tools in byte order of their names.
  std::vector<Tool> Tools() const;

  // The tool's object exactly as the tools/list reply carries it, or "" for an unknown name.
  std::string Listing(std::string_view name) const;

  // Handles one input line (with or without its "\n"): the reply as one line of compact JSON
  // without "\n", or nothing for notifications and replies from the client. `ctx` is handed
  // to tool handlers; when it ends, their HTTP requests end.
  std::optional<std::string> Handle(const Context& ctx, std::string_view line);
  // The same reply in parts, for writers.
  std::optional<Reply> HandleParts(const Context& ctx, std::string_view line);

  // HandleParts in two steps, for a loop that runs tool calls on other threads: Accept answers
  // every message but a tool call, RunCall runs the call and gives its reply (a handler that
  // throws is answered as one that fails, with what() as the error's message).
  Accepted Accept(std::string_view line);
  static Reply RunCall(const Context& ctx, ToolCall&& call);

  const std::string& Name() const { return name_; }

 private:
  struct Entry {
    Tool tool;
    std::string listing;  // the tool's object in the tools/list reply, encoded once
    ToolHandler handler;
  };

  // Answers a request by its method; a tools/call comes back as the call to run.
  Accepted Dispatch(const RequestMessage& req);
  std::string HandleInitialize(const json::Value& id, const json::Value& msg);
  std::string HandleToolsList(const json::Value& id, const json::Value& msg);
  Accepted AcceptToolsCall(const json::Value& id, const json::Value& msg);

  std::string name_;
  std::string version_;
  mutable std::shared_mutex mu_;
  std::map<std::string, Entry> tools_;  // std::string orders by bytes
};

}  // namespace ovmcp::mcp
