#pragma once
// Writing one server entry into the text of a JSON-with-comments config, leaving every other
// byte of the file as it was.
#include <string>
#include <string_view>

#include "platform/json/json.hpp"
#include "platform/jsonc/jsonc.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::install {

// The entry as a tree value, from its compact text, with no extra text around it.
Result<jsonc::Value> jsonValue(const json::Value& entry);

// The first member whose name, escapes resolved, equals `name` byte for byte; nullptr if none.
jsonc::Member* findMember(jsonc::Value& object, std::string_view name);

// Replaces the value of member `name` in place, or adds the member after the last one with the
// first member's indentation (see the .cpp for the exact rules).
void setObjectMember(jsonc::Value& object, std::string_view name, jsonc::Value value);

// The content with `entry` stored under containerKey -> serverName.
Result<std::string> patchServerEntry(std::string_view content, std::string_view containerKey,
                                     std::string_view serverName, const json::Value& entry);

}  // namespace ovmcp::install
