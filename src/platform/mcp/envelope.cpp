#include "platform/mcp/envelope.hpp"

#include "platform/mcp/messages.hpp"

namespace ovmcp::mcp {

std::variant<Accepted, RequestMessage> DecodeEnvelope(std::string_view line) {
  auto parsed = json::Parse(line);
  if (!parsed) {
    // Well-formed, but with a number no message member can hold.
    if (parsed.error().Is(json::kNumberOutOfRange))
      return Answer(ErrorReply(nullptr, kParseError, "Failed to parse message"));
    return Answer(ErrorReply(nullptr, kParseError, "Parse error"));
  }
  json::Value& msg = *parsed;
  if (!msg.is_object() && !msg.is_null()) return Answer(ErrorReply(nullptr, kParseError, "Failed to parse message"));

  const json::Value* version = Member(msg, "jsonrpc");
  const json::Value* method = Member(msg, "method");
  const json::Value* idMember = Member(msg, "id");
  const json::Value* result = Member(msg, "result");
  auto wrongType = [](const json::Value* v) { return v != nullptr && !v->is_null() && !v->is_string(); };
  // An id is a string or a (finite) number; true, false, an array or an object is none.
  const bool badId = idMember != nullptr && !idMember->is_null() && !idMember->is_string() &&
                     (!idMember->is_number() || HasNonFinite(*idMember));
  if (wrongType(version) || wrongType(method) || badId || (result && HasNonFinite(*result))) {
    return Answer(ErrorReply(nullptr, kParseError, "Failed to parse message"));
  }
  json::Value id = idMember != nullptr ? *idMember : json::Value();
  if (version == nullptr || !version->is_string() || version->get_ref<const std::string&>() != "2.0") {
    return Answer(ErrorReply(id, kInvalidRequest, "Invalid JSON-RPC version"));
  }

  std::string name = method != nullptr && method->is_string() ? method->get<std::string>() : std::string();
  if (id.is_null()) {
    // A notification. None has a handler here, so each is dropped once it decodes; a loop
    // that can stop a running call is told which one a cancellation names.
    const json::Value* params = Member(msg, "params");
    if (params != nullptr && !params->is_null() && (!params->is_object() || HasNonFinite(*params))) {
      return Answer(ErrorReply(nullptr, kParseError, "Failed to parse notification"));
    }
    Accepted none;
    if (name == "notifications/cancelled" && params != nullptr && params->is_object()) {
      const json::Value* requestId = Member(*params, "requestId");
      if (requestId != nullptr && (requestId->is_string() || requestId->is_number())) none.cancel = *requestId;
    }
    return none;
  }
  if (result != nullptr && !result->is_null()) return Accepted();  // a reply to us; we ask nothing
  return RequestMessage{std::move(msg), std::move(id), std::move(name)};
}

}  // namespace ovmcp::mcp
