#pragma once
// Writing one server entry into the text of a JSON-with-comments config, leaving every other
// byte of the file as it was.
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json.hpp"
#include "platform/jsonc/jsonc.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::install {

// The entry as a tree value, from its compact text, with no extra text around it.
Result<jsonc::Value> jsonValue(const json::Value& entry);

// Replaces or adds member `name`.
// Replace: the text between the colon and the old value stays, the text after the old value
// goes, and so does a trailing comma after it when it is the last member; nothing else moves.
// Add, after the last member: a line feed and the first member's indentation when the first
// member stands on a line of its own (nothing otherwise), the name, ": ", the value. The old
// last member's trailing comma, if any, becomes the separator; the closing text follows.
void setObjectMember(jsonc::Value& object, std::string_view name, jsonc::Value value);

// Removes the first member named `name`; false when there is none. The name, the value and
// one comma go, with the white space that only they used; every comment stays, where it stood
// among the remaining members. Undoes setObjectMember's adding of a member byte for byte
// (apart from a trailing comma that became the separator, which goes).
bool removeObjectMember(jsonc::Value& object, std::string_view name);

struct Removal {
  std::string content;  // the new content; empty when nothing was removed
  int count = 0;        // how many members of the name there were
};

// The content without any member containerKey -> serverName.
Result<Removal> removeServerEntry(std::string_view content, std::string_view containerKey, std::string_view serverName);

// The content with `entry` stored under containerKey -> serverName.
Result<std::string> patchServerEntry(std::string_view content, std::string_view containerKey,
                                     std::string_view serverName, const json::Value& entry);

}  // namespace ovmcp::install
