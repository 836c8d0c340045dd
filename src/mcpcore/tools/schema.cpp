/*
 * Implements the schema building blocks: small functions that each return a JSON value. They are
 * combined bottom-up into a tool's input schema, which SchemaText encodes once and MakeTool wraps
 * with a name and description. Property builds on Untyped, which builds on Object; Enumeration and
 * ToolSchema both reuse StringArray.
 */
#include "mcpcore/tools/schema.hpp"

namespace ovmcp::mcpcore::tools {

Value Object(Members members) {
  Value v = Value::object();
  // Each key is copied into a std::string. If a key appears twice, the last value wins.
  for (const auto& [key, member] : members) v[std::string(key)] = member;
  return v;
}

Value Nullable(std::string_view type) {
  Value v = Value::array();
  v.push_back(type);
  v.push_back("null");
  return v;
}

Value Untyped(std::string_view description, Members extra) {
  Value v = Object(extra);
  // An empty description leaves the member out instead of writing an empty string.
  if (!description.empty()) v["description"] = description;
  return v;
}

Value Property(Value type, std::string_view description, Members extra) {
  Value v = Untyped(description, extra);
  // This is set after the extra members, so any "type" passed in extra is replaced here.
  v["type"] = std::move(type);
  return v;
}

Value ReadOnly(Value property) {
  property["readOnly"] = true;
  return property;
}

Value AllOf(Value schema) {
  Value v = Value::array();
  v.push_back(std::move(schema));
  return v;
}

Value StringArray(std::initializer_list<std::string_view> texts) {
  Value list = Value::array();
  for (auto text : texts) list.push_back(text);
  return list;
}

Value Enumeration(std::initializer_list<std::string_view> values) {
  return Object({{"enum", StringArray(values)}, {"type", "string"}});
}

Value ClosedObject(Value properties, std::string_view description) {
  Value v = Property("object", description, {{"additionalProperties", false}});
  v["properties"] = std::move(properties);
  return v;
}

Value ToolSchema(Value properties, std::initializer_list<std::string_view> required) {
  Value v = Object({{"type", "object"}});
  // An empty object adds no properties member, which is how NoArgumentsSchema ends up with only
  // the type.
  if (!properties.empty()) v["properties"] = std::move(properties);
  if (required.size() != 0) v["required"] = StringArray(required);
  return v;
}

std::string SchemaText(const Value& schema) {
  // encode fails only for NaN or infinite numbers, which no schema holds.
  auto text = json::Encode(schema, {.indent = "  "});
  // If encoding fails, the text is empty.
  return text ? std::move(*text) : std::string();
}

mcp::Tool MakeTool(std::string_view name, std::string_view description, const std::string& schemaText) {
  // The annotations are left empty here.
  return mcp::Tool{std::string(name), std::string(description), schemaText, {}};
}

std::string Concat(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (auto piece : pieces) out += piece;
  return out;
}

}  // namespace ovmcp::mcpcore::tools
