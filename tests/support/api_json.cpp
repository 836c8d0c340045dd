/*
 * Writes ordered JSON in a fixed layout. Value turns each member of an object or array into text
 * one level deeper, then Object and Array join those texts, adding line breaks and two-space
 * indentation only when pretty_ is set. Floating-point numbers get exactly two decimals, and other
 * values use the library's own dump.
 */
#include "support/api_json.hpp"

#include <charconv>

namespace ovmcp::testsupport {

// A line break plus two spaces per level, or nothing in compact mode; depth 2 gives a newline and
// four spaces.
std::string ApiJsonWriter::newline(int depth) const {
  return pretty_ ? "\n" + std::string(static_cast<std::size_t>(depth) * 2, ' ') : std::string();
}

std::string ApiJsonWriter::Value(const ApiJson& value, int depth) const {
  if (value.is_object()) {
    std::vector<std::pair<std::string, std::string>> members;
    for (const auto& [key, member] : value.items()) members.emplace_back(key, Value(member, depth + 1));
    return Object(members, depth);
  }
  if (value.is_array()) {
    std::vector<std::string> items;
    for (const auto& item : value) items.push_back(Value(item, depth + 1));
    return Array(items, depth);
  }
  if (value.is_number_float()) {
    char buf[64];
    // Fixed notation with two decimals, so 1299.0 is written as 1299.00.
    const auto end = std::to_chars(buf, buf + sizeof buf, value.get<double>(), std::chars_format::fixed, 2).ptr;
    return std::string(buf, end);
  }
  return value.dump();
}

std::string ApiJsonWriter::Array(std::span<const std::string> items, int depth) const {
  // An empty container prints as [] or {} with no line break, in both modes.
  if (items.empty()) return "[]";
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    // Each item goes on its own line one level in, and the closing bracket goes back to the
    // indentation of depth.
    out += newline(depth + 1);
    out += items[i];
  }
  return out + newline(depth) + "]";
}

std::string ApiJsonWriter::Object(const std::vector<std::pair<std::string, std::string>>& members, int depth) const {
  if (members.empty()) return "{}";
  std::string out = "{";
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i > 0) out += ',';
    out += newline(depth + 1);
    // Keys are escaped by dumping each one as a JSON string.
    out += ApiJson(members[i].first).dump();
    out += pretty_ ? ": " : ":";
    out += members[i].second;
  }
  return out + newline(depth) + "}";
}

}  // namespace ovmcp::testsupport
