/*
 * Keeps the tool registry and turns one input line into either a reply or a tool call to run.
 * Accept decodes the envelope and Dispatch picks a handler by method name. Every method except
 * tools/call is answered at once with a whole reply line; tools/call becomes a ToolCall carrying
 * its own copy of the handler, so RunCall can run it later on any thread without the registry
 * lock. HandleParts joins the two steps for the one-at-a-time loop, and Handle flattens the result
 * into a string. A shared mutex guards the tool map: AddTool takes it exclusively, while lookups
 * and listings share it.
 */
#include "platform/mcp/server.hpp"

#include <exception>
#include <mutex>
#include <variant>

#include "platform/mcp/envelope.hpp"
#include "platform/mcp/messages.hpp"
#include "platform/text/base64.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::mcp {
namespace {

// The version answered when the client asks for none, or for one supportedProtocol refuses.
constexpr const char* kLatestProtocol = "2025-03-26";

bool supportedProtocol(std::string_view v) { return v == "2024-11-05" || v == "2025-03-26"; }

// Built once at registration, with members in key order. Annotations hold only the hints that are
// set, so a tool with none lists an empty object. `compactSchema` is inserted as it is and must
// already be compact, valid JSON.
std::string listingEntry(const Tool& tool, std::string_view compactSchema) {
  json::Value annotations = json::Value::object();
  if (tool.annotations.destructiveHint) annotations["destructiveHint"] = *tool.annotations.destructiveHint;
  if (tool.annotations.openWorldHint) annotations["openWorldHint"] = *tool.annotations.openWorldHint;
  if (tool.annotations.readOnlyHint) annotations["readOnlyHint"] = *tool.annotations.readOnlyHint;
  std::string out = R"({"annotations":)";
  out += json::EncodeCompact(annotations);
  if (!tool.description.empty()) {
    out += R"(,"description":)";
    out += json::EncodeString(tool.description);
  }
  out += R"(,"inputSchema":)";
  out += compactSchema;
  out += R"(,"name":)";
  out += json::EncodeString(tool.name);
  out += '}';
  return out;
}

// The decode message for a request's `params`, or nothing when it decodes.
std::optional<std::string> paramsMismatch(const json::Value* params, std::string_view request, std::string_view type) {
  // An absent params decodes, and so does a null one, since TypeMismatch lets null through.
  if (params == nullptr) return std::nullopt;
  return TypeMismatch(*params, Want::Object, request, "params", type);
}

// `_meta` decodes into a map of any values.
std::optional<std::string> metaMismatch(const json::Value* params) {
  // Callers pass only a params that is an object. A non-object `_meta` gets a message naming its
  // JSON kind; an object holding a non-finite number gets the number message.
  const json::Value* meta = Member(*params, "_meta");
  if (meta == nullptr || meta->is_null() || (meta->is_object() && !HasNonFinite(*meta))) return std::nullopt;
  if (meta->is_object()) return "json: cannot unmarshal number into Go value of type float64";
  return std::string("json: cannot unmarshal ") + JsonKind(*meta) + " into Go value of type map[string]interface {}";
}

// Example: method "ping" with message m gives "unparsable ping request: " followed by m.
std::string unparsable(std::string_view method, std::string_view message) {
  return "unparsable " + std::string(method) + " request: " + std::string(message);
}

// The result text moves into the reply as it is: results can be megabytes long.
Reply toolResultReply(const json::Value& id, CallToolResult&& r) {
  // The head ends with an open quote and the tail starts with the closing one, so the escaped text
  // lands inside the first content item's string. Example: text hi, note n and isError give
  // ..."content":[{"text":"hi","type":"text"},{"text":"n","type":"text"}],"isError":true}}.
  std::string tail = R"(","type":"text"})";
  if (!r.note.empty()) tail += R"(,{"text":)" + json::EncodeString(r.note) + R"(,"type":"text"})";
  tail += ']';
  if (r.isError) tail += R"(,"isError":true)";
  tail += "}}";
  return Reply(R"({"id":)" + json::EncodeCompact(id) + R"(,"jsonrpc":"2.0","result":{"content":[{"text":")",
               std::move(r.text), std::move(tail));
}

}  // namespace

Server::Server(std::string name, std::string version) : name_(std::move(name)), version_(std::move(version)) {}

// Registering a name again replaces the earlier entry, handler and listing together. The schema is
// checked and compacted before the lock is taken, so the lock is held only for the insert.
Result<void> Server::AddTool(const Tool& tool, ToolHandler handler) {
  // A validating scan is enough here (and much cheaper than building the value); the full
  // parser is asked only to name the fault or to accept bytes the scan refuses (bad UTF-8).
  if (!json::Value::accept(tool.rawInputSchema)) {
    // A tool is refused only when the full parser fails too; bytes the scan refused but the parser
    // accepts go on to be compacted.
    if (auto schema = json::Parse(tool.rawInputSchema); !schema) {
      return Fail("tool " + Quote(tool.name) + ": input schema is not valid JSON: " + schema.error().message());
    }
  }
  // The listing is stored here, so tools/list only joins stored strings.
  Entry entry{tool, listingEntry(tool, CompactJSON(tool.rawInputSchema)), std::move(handler)};
  std::unique_lock lock(mu_);
  tools_.insert_or_assign(tool.name, std::move(entry));
  return {};
}

// Copies, in the map's key order.
std::vector<Tool> Server::Tools() const {
  std::shared_lock lock(mu_);
  std::vector<Tool> out;
  out.reserve(tools_.size());
  for (const auto& [name, entry] : tools_) out.push_back(entry.tool);
  return out;
}

// An unknown name gives an empty string, not an error.
std::string Server::Listing(std::string_view name) const {
  std::shared_lock lock(mu_);
  const auto it = tools_.find(std::string(name));
  return it == tools_.end() ? std::string() : it->second.listing;
}

std::optional<std::string> Server::Handle(const Context& ctx, std::string_view line) {
  auto reply = HandleParts(ctx, line);
  if (!reply) return std::nullopt;
  return reply->Line();
}

// Runs a tool call right here on the caller's thread, under `ctx`; a cancellation that Accepted
// carries is dropped, because nothing else is running.
std::optional<Reply> Server::HandleParts(const Context& ctx, std::string_view line) {
  Accepted accepted = Accept(line);
  if (accepted.call) return RunCall(ctx, std::move(*accepted.call));
  return std::move(accepted.reply);
}

// Envelope errors, notifications and client replies come back as DecodeEnvelope built them; only a
// decoded request reaches Dispatch.
Accepted Server::Accept(std::string_view line) {
  auto envelope = DecodeEnvelope(line);
  if (auto* request = std::get_if<RequestMessage>(&envelope)) return Dispatch(*request);
  return std::move(std::get<Accepted>(envelope));
}

// Method names match exactly and with case; an unknown or empty method falls through to -32601
// with its name, e.g. "Method foo not found".
Accepted Server::Dispatch(const RequestMessage& req) {
  const json::Value& id = req.id;
  const json::Value& msg = req.msg;
  const std::string& name = req.method;
  if (name == "initialize") return Answer(HandleInitialize(id, msg));
  if (name == "ping") {
    const json::Value* params = Member(msg, "params");
    auto bad = paramsMismatch(params, "PingRequest", "mcp.RequestParams");
    // `_meta` is checked only once params is known to be an object.
    if (!bad && params != nullptr && params->is_object()) bad = metaMismatch(params);
    if (bad) return Answer(ErrorReply(id, kInvalidRequest, unparsable(name, *bad)));
    return Answer(ResultReply(id, "{}"));
  }
  if (name == "tools/list") return Answer(HandleToolsList(id, msg));
  if (name == "tools/call") return AcceptToolsCall(id, msg);
  if (name == "resources/list" || name == "resources/templates/list" || name == "resources/read") {
    return Answer(ErrorReply(id, kMethodNotFound, "resources not supported"));
  }
  if (name == "prompts/list" || name == "prompts/get") {
    return Answer(ErrorReply(id, kMethodNotFound, "prompts not supported"));
  }
  if (name == "logging/setLevel") return Answer(ErrorReply(id, kMethodNotFound, "logging not supported"));
  return Answer(ErrorReply(id, kMethodNotFound, "Method " + name + " not found"));
}

// Checks protocolVersion, capabilities and clientInfo in that order, and clientInfo's name before
// its version; the first mismatch becomes the -32600 answer.
std::string Server::HandleInitialize(const json::Value& id, const json::Value& msg) {
  const json::Value* params = Member(msg, "params");
  auto bad = paramsMismatch(params, "InitializeRequest", "mcp.InitializeParams");
  const json::Value* requested = nullptr;
  if (!bad && params != nullptr && params->is_object()) {
    requested = Member(*params, "protocolVersion");
    if (requested) bad = TypeMismatch(*requested, Want::String, "InitializeParams", "params.protocolVersion", "string");
    if (const json::Value* caps = Member(*params, "capabilities"); !bad && caps) {
      bad = TypeMismatch(*caps, Want::Object, "InitializeParams", "params.capabilities", "mcp.ClientCapabilities");
    }
    if (const json::Value* info = Member(*params, "clientInfo"); !bad && info) {
      bad = TypeMismatch(*info, Want::Object, "InitializeParams", "params.clientInfo", "mcp.Implementation");
      for (const char* field : {"name", "version"}) {
        const json::Value* v = bad ? nullptr : Member(*info, field);
        if (v)
          bad = TypeMismatch(*v, Want::String, "Implementation", std::string("params.clientInfo.") + field, "string");
      }
    }
  }
  if (bad) return ErrorReply(id, kInvalidRequest, unparsable("initialize", *bad));

  // A supported requested version is echoed back; any other string, or none at all, gets
  // kLatestProtocol rather than an error.
  std::string version = kLatestProtocol;
  if (requested && requested->is_string() && supportedProtocol(requested->get_ref<const std::string&>())) {
    version = requested->get<std::string>();
  }
  std::string out = R"({"capabilities":{"tools":{"listChanged":true}},"protocolVersion":)";
  out += json::EncodeString(version);
  out += R"(,"serverInfo":{"name":)";
  out += json::EncodeString(name_);
  out += R"(,"version":)";
  out += json::EncodeString(version_);
  out += "}}";
  return ResultReply(id, out);
}

// Nothing is paged: the reply holds every tool after the cursor.
std::string Server::HandleToolsList(const json::Value& id, const json::Value& msg) {
  const json::Value* params = Member(msg, "params");
  auto bad = paramsMismatch(params, "ListToolsRequest", "mcp.PaginatedParams");
  const json::Value* cursor = nullptr;
  if (!bad && params != nullptr && params->is_object()) {
    cursor = Member(*params, "cursor");
    if (cursor) bad = TypeMismatch(*cursor, Want::String, "PaginatedParams", "params.cursor", "mcp.Cursor");
    if (!bad) bad = metaMismatch(params);
  }
  if (bad) return ErrorReply(id, kInvalidRequest, unparsable("tools/list", *bad));

  std::string after;
  bool filter = false;
  // An empty cursor string counts as no cursor and lists from the start.
  if (cursor != nullptr && cursor->is_string() && !cursor->get_ref<const std::string&>().empty()) {
    // The cursor decodes from Base64 into a tool name; a bad one fails with -32602 and the
    // decoder's message.
    auto decoded = base64::Decode(cursor->get_ref<const std::string&>());
    if (!decoded) return ErrorReply(id, kInvalidParams, decoded.error().message());
    after = std::move(*decoded);
    filter = true;
  }

  std::string out = R"({"tools":[)";
  {
    std::shared_lock lock(mu_);
    bool first = true;
    // upper_bound starts strictly after the decoded name, so the named tool itself is left out,
    // and a name that is not registered still resumes at the next one in key order. Example: with
    // tools a, b and c, a cursor decoding to "b" lists only c.
    for (auto it = filter ? tools_.upper_bound(after) : tools_.begin(); it != tools_.end(); ++it) {
      if (!first) out += ',';
      first = false;
      out += it->second.listing;
    }
  }
  out += "]}";
  return ResultReply(id, out);
}

Accepted Server::AcceptToolsCall(const json::Value& id, const json::Value& msg) {
  const json::Value* params = Member(msg, "params");
  auto bad = paramsMismatch(params, "CallToolRequest", "mcp.CallToolParams");
  ToolCall call{id, {}, {}};
  if (!bad && params != nullptr && params->is_object()) {
    if (const json::Value* name = Member(*params, "name")) {
      bad = TypeMismatch(*name, Want::String, "CallToolParams", "params.name", "string");
      // A missing or null name leaves the name empty, which then finds only a tool registered
      // under the empty name.
      if (!bad && name->is_string()) call.request.name = name->get<std::string>();
    }
    if (const json::Value* args = Member(*params, "arguments"); !bad && args) {
      bad = TypeMismatch(*args, Want::Any, "CallToolParams", "params.arguments", "interface {}");
      // Arguments are kept as sent, of any kind, so a handler must check for itself that they form
      // an object.
      if (!bad) call.request.arguments = *args;
    }
    if (!bad) bad = metaMismatch(params);
  }
  if (bad) return Answer(ErrorReply(id, kInvalidRequest, unparsable("tools/call", *bad)));

  {
    // The handler is copied out under the shared lock, so a later AddTool of the same name does
    // not change a call already accepted.
    std::shared_lock lock(mu_);
    if (const auto it = tools_.find(call.request.name); it != tools_.end()) call.handler = it->second.handler;
  }
  if (!call.handler) {
    // Example: name x gives -32602 with "tool 'x' not found: tool not found".
    return Answer(ErrorReply(id, kInvalidParams, "tool '" + call.request.name + "' not found: tool not found"));
  }
  Accepted accepted;
  accepted.call = std::move(call);
  return accepted;
}

// `ctx` is the caller's: the serving context in ServeLines, and a cancellable child of it per call
// in CallPool.
Reply Server::RunCall(const Context& ctx, ToolCall&& call) {
  Result<CallToolResult> result;
  // A handler that throws fails like one that returns its error, and serving goes on.
  try {
    result = call.handler(ctx, call.request);
  } catch (const std::exception& e) {
    result = Fail(e.what());
  } catch (...) {
    result = Fail("tool handler failed");
  }
  // A failed handler becomes -32603 with its message rather than a result with isError; only a
  // handler that returns CallToolResult::Error sets isError.
  if (!result) return ErrorReply(call.id, kInternalError, result.error().message());
  return toolResultReply(call.id, std::move(*result));
}

}  // namespace ovmcp::mcp
