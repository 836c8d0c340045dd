#pragma once
// JSON with comments and trailing commas, read into a tree that keeps every byte of layout, so
// that a program can change one value of a file a person wrote and leave the rest as it was.
//
// Extra text is white space (space, tab, carriage return, line feed) and comments: a line
// comment runs from "//" up to and including the next line feed, a block comment from "/*" to
// "*/"; comments must be valid UTF-8. Every value carries the extra text before and after it.
// In an object, a member's name carries the text in front of it and the text up to the colon;
// its value carries the text after the colon and the text up to the comma that follows. The
// text in front of the closing brace is the object's closing text: after a trailing comma it is
// what follows that comma (the last member keeps the text in front of the comma); without one
// the last member keeps no trailing text and everything before the brace is the closing text.
// Arrays follow the same rules with elements. Serialize(Parse(x)) == x for every x that parses.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/error.hpp"

namespace ovmcp::jsonc {

struct Member;

struct Value {
  enum class Kind { Null, True, False, Number, String, Object, Array };
  Kind kind = Kind::Null;
  std::string before;  // extra text in front of the value
  std::string after;   // extra text after the value
  // A scalar exactly as written (a string with its quotes and escapes).
  std::string literal;
  std::vector<Member> members;  // Object, in file order
  std::vector<Value> elements;  // Array, in file order
  bool trailingComma = false;   // Object or Array: a comma follows the last member or element
  std::string closing;          // Object or Array: extra text in front of the closing bracket

  // The text of a String, escapes resolved; bytes that are not UTF-8 read as U+FFFD. "" for
  // other kinds.
  std::string text() const;

  // The first member of an Object with this name (escapes resolved); nullptr when there is none
  // or the value is no Object.
  const Member* Find(std::string_view name) const;
  Member* Find(std::string_view name);
};

struct Member {
  Value name;  // a String
  Value value;
};

// Parses a whole document: one value with extra text around it. A byte-order mark, an empty or
// comments-only text, a last line comment without its line feed and invalid UTF-8 in a comment
// are errors. Messages read "line L, column C: fault" (both from 1; columns count characters).
Result<Value> Parse(std::string_view text);

// The document again: the value's text with the extra text before and after it.
std::string Serialize(const Value& v);

// A new String holding `text`: the quotation mark, the reverse solidus and control characters
// escaped, bytes that are not UTF-8 written as U+FFFD, everything else as it is.
Value String(std::string_view text);

// Every comment of a value and of the extra text around it, in file order, each exactly as
// written (a line comment with its line feed).
std::vector<std::string> Comments(const Value& v);

// Whether byte `pos` of a run of extra text (as Parse produced it) lies inside a block comment.
bool InBlockComment(std::string_view extra, std::size_t pos);

}  // namespace ovmcp::jsonc
