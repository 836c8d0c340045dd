#pragma once
// Building blocks of the tools' input schemas. A schema is assembled as a JSON value and turned
// into its text once; objects keep their keys in byte order, which is the order the text needs.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/json/json.hpp"
#include "platform/mcp/tool.hpp"

namespace ovmcp::mcpcore::tools {

using json::Value;

// Named members of a JSON object, e.g. {{"format", "date-time"}, {"readOnly", true}}.
using Members = std::initializer_list<std::pair<std::string_view, Value>>;

// A JSON object holding the given members.
Value Object(Members members);

// The two-element "type" array [type, "null"].
Value Nullable(std::string_view type);

// A property schema: "type" (a name or a Nullable() array), "description" when not empty, and
// any further members.
Value Property(Value type, std::string_view description = {}, Members extra = {});

// A property schema without a "type" member.
Value Untyped(std::string_view description = {}, Members extra = {});

// The property with "readOnly": true added.
Value ReadOnly(Value property);

// The "allOf" array holding the one given schema.
Value AllOf(Value schema);

// A JSON array of the texts, in order.
Value StringArray(std::initializer_list<std::string_view> texts);

// {"enum": [values...], "type": "string"}.
Value Enumeration(std::initializer_list<std::string_view> values);

// An object schema that admits no other members: "additionalProperties": false, the
// description when not empty, "properties" and "type": "object".
Value ClosedObject(Value properties, std::string_view description = {});

// A tool's whole input schema: "properties" unless there are none, "required" unless empty,
// "type": "object".
Value ToolSchema(Value properties, std::initializer_list<std::string_view> required = {});

// The schema text: two-space indentation, keys in byte order, "<" and ">" escaped, no final
// line break.
std::string SchemaText(const Value& schema);

// The tool record a constructor returns: name, description and schema text; no annotations.
mcp::Tool MakeTool(std::string_view name, std::string_view description, const std::string& schemaText);

// The pieces joined into one text.
std::string Concat(std::initializer_list<std::string_view> pieces);

}  // namespace ovmcp::mcpcore::tools
