/*
 * Builds JSON-RPC reply lines by joining strings, looks up object members with a case-insensitive
 * fallback, and checks parsed values against an expected kind, giving decoder-style error
 * messages. ErrorReply and ResultReply copy the id's compact JSON and the result text in as they
 * are, so `resultJSON` must already be valid JSON. CompactJSON works byte by byte on text already
 * known to be valid JSON, and tracks only whether it is inside a string.
 */
#include "platform/mcp/messages.hpp"
#include "platform/text/chars.hpp"

#include <cmath>

namespace ovmcp::mcp {

// Every type not named here falls to "number", null included; TypeMismatch never asks about null,
// since it returns before this on a null value.
const char* JsonKind(const json::Value& v) {
  switch (v.type()) {
    case json::Value::value_t::string:
      return "string";
    case json::Value::value_t::boolean:
      return "bool";
    case json::Value::value_t::array:
      return "array";
    case json::Value::value_t::object:
      return "object";
    default:
      return "number";
  }
}

// Members go out in a fixed order; DecodeEnvelope passes nullptr as the id for lines it cannot tie
// to a request.
std::string ErrorReply(const json::Value& id, int code, std::string_view message) {
  std::string out = R"({"error":{"code":)";
  out += std::to_string(code);
  out += R"(,"message":)";
  out += json::EncodeString(message);
  out += R"(},"id":)";
  out += json::EncodeCompact(id);
  out += R"(,"jsonrpc":"2.0"})";
  return out;
}

std::string ResultReply(const json::Value& id, std::string_view resultJSON) {
  std::string out = R"({"id":)";
  out += json::EncodeCompact(id);
  out += R"(,"jsonrpc":"2.0","result":)";
  out += resultJSON;
  out += '}';
  return out;
}

// The exact lookup runs first, so a member whose name differs only in case never shadows the exact
// name. Among several case variants, the first in the object's iteration order wins. Example: key
// "params" finds "Params" only when "params" is absent.
const json::Value* Member(const json::Value& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  if (const auto it = obj.find(key); it != obj.end()) return &*it;
  for (const auto& [k, v] : obj.items()) {
    if (text::EqualFold(k, key)) return &v;
  }
  return nullptr;
}

// Calls the const overload and drops const from its result, which points into `obj`, itself held
// here as non-const.
json::Value* Member(json::Value& obj, std::string_view key) {
  return const_cast<json::Value*>(Member(static_cast<const json::Value&>(obj), key));
}

// Recurses through arrays and objects and stops at the first NaN or infinity; only floats are
// tested, since the integer kinds are always finite.
bool HasNonFinite(const json::Value& v) {
  switch (v.type()) {
    case json::Value::value_t::number_float:
      return !std::isfinite(v.get<double>());
    case json::Value::value_t::array:
    case json::Value::value_t::object:
      for (const auto& e : v) {
        if (HasNonFinite(e)) return true;
      }
      return false;
    default:
      return false;
  }
}

std::optional<std::string> TypeMismatch(const json::Value& v, Want want, std::string_view owner, std::string_view path,
                                        std::string_view type) {
  // A null value always fits, just as an absent member would.
  if (v.is_null()) return std::nullopt;
  bool fits = true;
  switch (want) {
    case Want::String:
      fits = v.is_string();
      break;
    case Want::Object:
      fits = v.is_object();
      break;
    case Want::Any:
      fits = true;
      break;
  }
  // A value of the right kind can still fail when a non-finite number is nested anywhere inside
  // it; that case gets the number message rather than the type message.
  if (fits && !HasNonFinite(v)) return std::nullopt;
  if (fits) {  // a number out of range somewhere inside
    return "json: cannot unmarshal number into Go value of type float64";
  }
  // Example: a string where an object is wanted, with owner InitializeParams and path
  // params.capabilities, gives "json: cannot unmarshal string into Go struct field
  // InitializeParams.params.capabilities of type " followed by `type`.
  std::string msg = "json: cannot unmarshal ";
  msg += JsonKind(v);
  msg += " into Go struct field ";
  msg += owner;
  msg += '.';
  msg += path;
  msg += " of type ";
  msg += type;
  return msg;
}

std::string CompactJSON(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!inString) {
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
      if (c == '"') inString = true;
      out += c;
      continue;
    }
    // A backslash and the byte after it are copied together, so an escaped quote never ends the
    // string.
    if (c == '\\') {
      out += c;
      if (i + 1 < text.size()) out += text[++i];
      continue;
    }
    if (c == '"') inString = false;
    // These bytes are escaped only inside strings; in valid JSON they cannot occur outside one.
    if (c == '<' || c == '>' || c == '&') {
      out += c == '<' ? "\\u003c" : c == '>' ? "\\u003e" : "\\u0026";
      continue;
    }
    // U+2028 and U+2029 are E2 80 A8 / E2 80 A9.
    if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
        (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
      out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      // Skips the two continuation bytes just handled, so the loop resumes after the character.
      i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace ovmcp::mcp
