#pragma once
// The enumerations of the request bodies, each a {"enum": [...], "type": "string"} schema.
#include "platform/json/json.hpp"

namespace ovmcp::mcpcore::tools {

json::Value PlatformEnumeration();
json::Value PersonTypeEnumeration();
json::Value PersonStatusEnumeration();
json::Value ContactOrUserEnumeration();
json::Value PaymentMethodEnumeration();
json::Value ContractTypeEnumeration();

// The application status values, the bare "enum" array of the application bodies' `status`.
json::Value ApplicationStatusValues();

}  // namespace ovmcp::mcpcore::tools
