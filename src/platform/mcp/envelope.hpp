#pragma once
// The JSON-RPC envelope of one input line: parsed, and checked for the members every message
// has, before any method is looked at. Private to platform/mcp.
#include <string>
#include <string_view>
#include <variant>

#include "platform/json/json.hpp"
#include "platform/mcp/call.hpp"

namespace ovmcp::mcp {

// A request whose envelope decodes, for Server::Dispatch.
struct RequestMessage {
  json::Value msg;
  json::Value id;      // a string or a number
  std::string method;  // "" when absent
};

// The request to dispatch, or what becomes of a line that is none: an error reply, nothing
// (a notification, a reply from the client), or the id a notifications/cancelled names.
std::variant<Accepted, RequestMessage> DecodeEnvelope(std::string_view line);

}  // namespace ovmcp::mcp
