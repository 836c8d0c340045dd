/*
 * Builds the schema texts that several tools share. Each accessor keeps its text in a
 * function-local static, which is encoded on the first call. It returns a reference to that text,
 * which stays valid for the life of the program.
 */
#include "mcpcore/tools/shared_schemas.hpp"

#include "mcpcore/tools/collection_parameters.hpp"
#include "mcpcore/tools/filter_description.hpp"
#include "mcpcore/tools/schema.hpp"

namespace ovmcp::mcpcore::tools {

const std::string& NoArgumentsSchema() {
  // ToolSchema drops an empty properties object, so only the type member is left.
  static const std::string text = SchemaText(ToolSchema(Value::object()));
  return text;
}

const std::string& CustomFieldsListSchema() {
  // kFilterIntro gives the custom-field lists the bare filter sentence, without a resource
  // vocabulary.
  static const std::string text = SchemaText(ToolSchema(CollectionParameters(kFilterIntro)));
  return text;
}

const std::string& DeviceIdSchema() {
  static const std::string text =
      SchemaText(ToolSchema(Object({{"id", Property("string", kDeviceIdDescription)}}), {"id"}));
  return text;
}

const std::string& ContractIdSchema() {
  static const std::string text = SchemaText(ToolSchema(
      Object({{"id",
               Property("string", "The contract's Varnetis ID, or the external ID you assigned when importing it.")}}),
      {"id"}));
  return text;
}

const std::string& PeopleIdSchema() {
  // The id has no description, so one text serves both the person and the team lookups.
  static const std::string text = SchemaText(ToolSchema(Object({{"id", Property("string")}}), {"id"}));
  return text;
}

}  // namespace ovmcp::mcpcore::tools
