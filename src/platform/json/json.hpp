#pragma once
// JSON values are nlohmann::json (objects keep their keys sorted, which is the byte order the
// encoder writes). Numbers are treated as 64-bit floating point wherever they are written.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/text/error.hpp"

namespace ovmcp::json {

using Value = nlohmann::json;

// Parses one JSON text. Bytes that are not valid UTF-8 inside strings are read as U+FFFD
// instead of failing. The error message names the fault and its byte offset, never the text.
// A number beyond the range of a double (1e309) is well-formed JSON that no value can hold:
// its error has the kind kNumberOutOfRange.
Result<Value> Parse(std::string_view text);

inline constexpr const char* kNumberOutOfRange = "json.number-out-of-range";

struct EncodeOptions {
  // Two-space indentation ("" for compact output).
  std::string indent;
};

// Encodes like Go's encoding/json: keys in byte order; "<", ">", "&" as \u003c \u003e \u0026;
// U+2028 and U+2029 escaped; invalid UTF-8 as \ufffd; lower-case hex; numbers as float64
// (shortest round-trip digits, exponent form below 1e-6 and from 1e21 up). Fails only for
// NaN and infinities.
Result<std::string> Encode(const Value& v, const EncodeOptions& opts = {});

// Encode() for values that cannot hold NaN or infinity (anything that came from Parse()).
std::string EncodeCompact(const Value& v);

// A quoted JSON string literal with the escapes of Encode().
std::string EncodeString(std::string_view s);

// The escapes of Encode() for s[from..], without quotes, appended to out for as many whole
// characters as keep out within `limit` bytes (an escape is at most 6): the position in s
// reached. For writers that pass long texts on in pieces.
std::size_t AppendEscapedUpTo(std::string& out, std::string_view s, std::size_t from, std::size_t limit);
// The same for the whole text.
void AppendEscaped(std::string& out, std::string_view s);

// A number as Encode() writes it.
std::string FormatNumber(double d);

}  // namespace ovmcp::json
