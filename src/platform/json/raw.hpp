#pragma once
// JSON worked on as the bytes it arrived in. A parsed Value sorts members and re-prints
// numbers; these keep members in their order and strings and numbers exactly as written.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ovmcp::json::raw {

// Whether text is exactly one JSON value (RFC 8259), with white space around and between its
// tokens allowed and a byte order mark before it: strings in UTF-8 with only JSON's escapes
// (surrogates in pairs) and no control byte, numbers within what a double holds. Nesting depth
// is unlimited (nothing recurses).
bool Valid(std::string_view text);

// Valid and Compact in one pass. A text that is not JSON keeps every byte but the white space
// between the tokens before the fault.
bool CompactValid(std::string& text);

// Removes the white space between the tokens of a Valid text, and its byte order mark, in place.
void Compact(std::string& text);

// The functions below take compact, Valid text.

// The end of the value that starts at text[at].
std::size_t ValueEnd(std::string_view text, std::size_t at);

// Calls fn(key, value) with each member's key (as written, without its quotes) and value, in
// order, until fn returns false. `object` is one whole object.
template <typename Fn>
void ForEachMember(std::string_view object, Fn&& fn) {
  std::size_t i = 1;  // after "{"
  while (i < object.size() && object[i] == '"') {
    const std::size_t keyEnd = ValueEnd(object, i);
    const std::size_t valueEnd = ValueEnd(object, keyEnd + 1);
    if (!fn(object.substr(i + 1, keyEnd - i - 2), object.substr(keyEnd + 1, valueEnd - keyEnd - 1))) return;
    i = valueEnd + 1;  // past the "," (or the closing "}")
  }
}

// Calls fn(element) with each element of `array`, one whole array, in order.
template <typename Fn>
void ForEachElement(std::string_view array, Fn&& fn) {
  std::size_t i = 1;  // after "["
  while (i < array.size() && array[i] != ']') {
    const std::size_t end = ValueEnd(array, i);
    fn(array.substr(i, end - i));
    i = end;
    if (i < array.size() && array[i] == ',') ++i;
  }
}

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
