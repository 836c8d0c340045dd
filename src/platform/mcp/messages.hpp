#pragma once
// Pieces of the JSON-RPC wire format shared by the server's handlers: reply lines, member
// lookup with the case-insensitive fallback clients have come to rely on, and the type checks
// that decide whether a request's parameters decode.
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json.hpp"

namespace ovmcp::mcp {

inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;

std::string ErrorReply(const json::Value& id, int code, std::string_view message);
std::string ResultReply(const json::Value& id, std::string_view resultJSON);

// The member named `key`: an exact match, else the first whose name matches ignoring ASCII
// case. Null when `obj` is not an object or has no such member.
const json::Value* Member(const json::Value& obj, std::string_view key);
json::Value* Member(json::Value& obj, std::string_view key);

// True when a number in v (at any depth) is NaN or infinite, which no decoder accepts.
bool HasNonFinite(const json::Value& v);

// "string", "number", "bool", "array" or "object", as decoder messages name JSON values.
const char* JsonKind(const json::Value& v);

// Describes the expected type of one member for decode checks.
enum class Want { String, Object, Any };

// The decoder's message when `v` (not null) does not fit `want`, else nothing. `owner` is the
// innermost record type, `path` the member path from the message root, `type` the target type.
std::optional<std::string> TypeMismatch(const json::Value& v, Want want, std::string_view owner, std::string_view path,
                                        std::string_view type);

// Whitespace outside strings removed, "<", ">", "&", U+2028 and U+2029 inside strings escaped;
// everything else kept byte for byte. `text` must be valid JSON.
std::string CompactJSON(std::string_view text);

}  // namespace ovmcp::mcp
