#pragma once
// Schema texts and descriptions that several tools share, read and write tools alike. Each is
// one constant so the tools that share it cannot drift apart.
#include <string>
#include <string_view>

namespace ovmcp::mcpcore::tools {

// {"type": "object"}: the schema of a tool without arguments.
const std::string& NoArgumentsSchema();

// The collection parameters with the bare filter sentence: the custom-field lists.
const std::string& CustomFieldsListSchema();

// One required string `id` naming a device.
const std::string& DeviceIdSchema();

// One required string `id` naming a contract by Varnetis or external ID.
const std::string& ContractIdSchema();

// One required string `id`, undescribed: a person or a team.
const std::string& PeopleIdSchema();

inline constexpr std::string_view kApplicationIdDescription = "The application's Varnetis ID.";
inline constexpr std::string_view kDeviceIdDescription = "The device's Varnetis ID.";

// The whole description of the people and team read tools.
inline constexpr std::string_view kPeopleReadDescription =
    "**Required scope:** 'People.Read' (Read-only access to people and teams)";

}  // namespace ovmcp::mcpcore::tools
