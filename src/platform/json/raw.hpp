#pragma once
// JSON worked on as the bytes it arrived in. A parsed Value sorts members and re-prints
// numbers; these keep members in their order and strings and numbers exactly as written.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ovmcp::json::raw {

// Whether text is exactly one JSON value, with white space around and between its tokens
// allowed. Nesting depth is unlimited (nothing recurses). String contents are not checked
// beyond their escapes: bytes pass as they are.
bool Valid(std::string_view text);

// Removes the white space between the tokens of a Valid text, in place.
void Compact(std::string& text);

// The functions below take compact, Valid text.

// The end of the value that starts at text[at].
std::size_t ValueEnd(std::string_view text, std::size_t at);

// Calls fn with each member's key (as written, without its quotes) and value, in order,
// until fn returns false. `object` is one whole object.
void ForEachMember(std::string_view object,
                   const std::function<bool(std::string_view key, std::string_view value)>& fn);

// Calls fn with each element of `array`, one whole array, in order.
void ForEachElement(std::string_view array, const std::function<void(std::string_view element)>& fn);

// A key as written (escapes and all) decoded to its text.
std::string DecodeKey(std::string_view written);

// Member paths to keep: each name maps to the paths below it; a name with none keeps its whole
// value.
struct Paths {
  std::map<std::string, Paths, std::less<>> members;
};

// Appends `value` to out keeping only the members `paths` names, in the value's own order.
// An object keeps the named members (nested ones projected in turn); an array projects each of
// its object elements and keeps the others whole; anything else is appended whole. A named member whose value is
// neither an object nor an array is dropped when paths below it are asked for: the record lacks them.
void Project(std::string_view value, const Paths& paths, std::string& out);

}  // namespace ovmcp::json::raw
