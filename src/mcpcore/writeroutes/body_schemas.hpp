#pragma once
// The vocabulary of the write tools' request bodies: property shapes that recur, and the
// named sub-schemas that bodies embed (written out in full at every place of use).
#include <string>
#include <string_view>

#include "mcpcore/tools/schema.hpp"

namespace ovmcp::mcpcore::writeroutes {

using tools::Value;

// {"type": ["string", "null"]} with a description.
Value NullableString(std::string_view description);
// A nullable string with "format": "date-time".
Value NullableDateTime(std::string_view description);
// A nullable array of strings.
Value NullableStringList(std::string_view description);
// A nullable object with members of any name and value ("additionalProperties": {}).
Value OpenCustomFields(std::string_view description);
// A property of "type": "null" whose schema is `schema` ("allOf": [schema]).
Value NullAllOf(Value schema, std::string_view description);

Value RoleItem();
Value TeamsItem();
Value VendorObject();
Value LocationObject();
Value LineManagerObject();
Value AddressObject();
Value CustomFieldValueObject();

// The schema text of a tool whose arguments are an optional path parameter and the required
// `body`: the closed body object with its description and properties.
std::string BodyToolSchema(std::string_view pathParam, Value pathProperty, std::string_view bodyDescription,
                           Value bodyProperties);
std::string BodyToolSchema(std::string_view bodyDescription, Value bodyProperties);

// The whole description of the people and team write tools.
inline constexpr std::string_view kPeopleWriteDescription =
    "**Required scope:** 'People.Write' (Write access to people and teams)";

}  // namespace ovmcp::mcpcore::writeroutes
