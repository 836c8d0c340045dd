/*
 * Builds the JSON-schema pieces that the write tools assemble their request bodies from, all
 * through the tools schema helpers Property, Nullable, ClosedObject, AllOf and Untyped. The small
 * wrappers fix a property's type and format. The object builders return a freshly built closed
 * object on each call. BodyToolSchema wraps a body in a closed object under "body", adds any path
 * parameter, and serialises the tool schema to text.
 */
#include "mcpcore/writeroutes/body_schemas.hpp"

#include "mcpcore/tools/enumerations.hpp"

namespace ovmcp::mcpcore::writeroutes {

using namespace tools;

Value NullableString(std::string_view description) { return Property(Nullable("string"), description); }

Value NullableDateTime(std::string_view description) {
  return Property(Nullable("string"), description, {{"format", "date-time"}});
}

Value NullableStringList(std::string_view description) {
  return Property(Nullable("array"), description, {{"items", Property("string")}});
}

Value OpenCustomFields(std::string_view description) {
  return Property(Nullable("object"), description, {{"additionalProperties", Value::object()}});
}

// The property's own type is "null", and the real shape goes in allOf. For example,
// NullAllOf(VendorObject(), "v") gives a "null"-typed property described as "v" whose allOf holds
// the vendor object.
Value NullAllOf(Value schema, std::string_view description) {
  return Property("null", description, {{"allOf", AllOf(std::move(schema))}});
}

namespace {

// A closed object whose members are all undescribed nullable strings.
Value nullableStrings(std::initializer_list<std::string_view> names) {
  Value properties = Value::object();
  // Each name becomes a nullable string property with no description.
  for (auto name : names) properties[std::string(name)] = Property(Nullable("string"));
  return ClosedObject(std::move(properties));
}

Value roleMember() {
  return ClosedObject(Object({
                          {"email", NullableString("The user's e-mail address")},
                          {"name", NullableString("The user's name")},
                          {"userId", NullableString("The user's id")},
                      }),
                      "A member of a role");
}

Value linkObject() { return nullableStrings({"description", "href"}); }

Value personValueObject() {
  Value object = nullableStrings({"email", "externalId", "id", "name"});
  // The closed object's members sit under "properties", so personType is added there after the
  // object is built. It has no type of its own and takes its shape from the contact-or-user
  // enumeration through allOf.
  object["properties"]["personType"] = Untyped({}, {{"allOf", AllOf(ContactOrUserEnumeration())}});
  return object;
}

}  // namespace

// Unlike most body fields, a role's name and members are not nullable. Each member is a closed
// object of email, name and userId.
Value RoleItem() {
  return ClosedObject(Object({
                          {"members", Property("array", "Users who possess this role", {{"items", roleMember()}})},
                          {"name", Property("string", "The role name")},
                      }),
                      "A role");
}

Value TeamsItem() {
  return ClosedObject(Object({
                          {"id", NullableString("The team's unique ID. Omit when creating a team by name.")},
                          {"name", NullableString("The team's name")},
                      }),
                      "A team that a person can belong to");
}

Value VendorObject() {
  return ClosedObject(Object({
                          {"id", Property("string", "The vendor's id")},
                          {"name", Property("string", "The vendor's name")},
                      }),
                      "An app vendor");
}

Value LocationObject() {
  return ClosedObject(Object({
                          {"countryCode", NullableString("The location's ISO country code")},
                          {"id", Property("string", "The location's unique ID")},
                          {"name", NullableString("The location's name")},
                      }),
                      "A real world location");
}

// Unlike the other public builders, the line manager object and its members have no description.
// personType uses the same untyped allOf form as personValueObject.
Value LineManagerObject() {
  return ClosedObject(Object({
      {"email", Property(Nullable("string"))},
      {"id", Property(Nullable("string"))},
      {"name", Property(Nullable("string"))},
      {"personType", Untyped({}, {{"allOf", AllOf(ContactOrUserEnumeration())}})},
  }));
}

Value AddressObject() {
  return nullableStrings(
      {"city", "countryCode", "stateOrProvince", "streetAddress1", "streetAddress2", "zipOrPostalCode"});
}

// Each member holds one kind of value (date, link, number, option list, person or text), and every
// member may be null. Descriptions are passed empty.
Value CustomFieldValueObject() {
  return ClosedObject(Object({
      {"dateValue", NullableDateTime({})},
      {"linkValue", NullAllOf(linkObject(), {})},
      {"numberValue", Property(Nullable("number"), {}, {{"format", "double"}})},
      {"optionValue", NullableStringList({})},
      {"personValue", NullAllOf(personValueObject(), {})},
      {"textValue", Property(Nullable("string"))},
  }));
}

// The caller's pathParam names the extra property and is passed to ToolSchema beside "body".
std::string BodyToolSchema(std::string_view pathParam, Value pathProperty, std::string_view bodyDescription,
                           Value bodyProperties) {
  Value properties = Object({{"body", ClosedObject(std::move(bodyProperties), bodyDescription)}});
  // The path property is added to the same properties object after body is in place.
  properties[std::string(pathParam)] = std::move(pathProperty);
  return SchemaText(ToolSchema(std::move(properties), {pathParam, "body"}));
}

// Works like the other overload but without a path parameter, so "body" is the only name passed to
// ToolSchema.
std::string BodyToolSchema(std::string_view bodyDescription, Value bodyProperties) {
  return SchemaText(ToolSchema(Object({{"body", ClosedObject(std::move(bodyProperties), bodyDescription)}}), {"body"}));
}

}  // namespace ovmcp::mcpcore::writeroutes
