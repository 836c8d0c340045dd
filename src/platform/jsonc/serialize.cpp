/*
 * Rebuilds the text by writing each node's stored extra text around its own bytes and recursing
 * through members and elements, so the result depends only on the tree.
 */
#include "platform/jsonc/jsonc.hpp"

namespace ovmcp::jsonc {
namespace {

// What a scalar made in code, without a literal, stands for.
std::string_view defaultLiteral(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::True:
      return "true";
    case Value::Kind::False:
      return "false";
    case Value::Kind::Number:
      return "0";
    case Value::Kind::String:
      return "\"\"";
    default:
      return "null";
  }
}

void write(std::string& out, const Value& v) {
  out += v.before;
  switch (v.kind) {
    case Value::Kind::Object:
      out += '{';
      for (std::size_t i = 0; i < v.members.size(); ++i) {
        const Member& m = v.members[i];
        out += m.name.before;
        out += m.name.literal;
        out += m.name.after;
        out += ':';
        write(out, m.value);
        // Commas separate items, and one follows the last item only when trailingComma is set, so
        // members added or removed in code still get correct separators.
        if (i + 1 < v.members.size() || v.trailingComma) out += ',';
      }
      out += v.closing;
      out += '}';
      break;
    case Value::Kind::Array:
      out += '[';
      for (std::size_t i = 0; i < v.elements.size(); ++i) {
        write(out, v.elements[i]);
        if (i + 1 < v.elements.size() || v.trailingComma) out += ',';
      }
      out += v.closing;
      out += ']';
      break;
    default:
      // A scalar made in code with an empty literal still prints as valid JSON; e.g. a Number with
      // no literal writes 0.
      out += v.literal.empty() ? defaultLiteral(v.kind) : v.literal;
  }
  out += v.after;
}

}  // namespace

std::string Serialize(const Value& v) {
  std::string out;
  write(out, v);
  return out;
}

}  // namespace ovmcp::jsonc
