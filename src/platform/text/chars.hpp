#pragma once
// Small text helpers that several readers and writers share.
#include <string>
#include <string_view>

namespace ovmcp::text {

// Hexadecimal digits by value, for escapes that spell bytes ("\u00e9", "%C3%A9").
inline constexpr std::string_view kLowerHex = "0123456789abcdef";
inline constexpr std::string_view kUpperHex = "0123456789ABCDEF";

// The value of a hexadecimal digit of either case, or -1 for any other byte.
int HexValue(char c);

// `s` without the white space at either end, white space as Unicode defines it (the ASCII
// blanks, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
// Bytes that are not UTF-8 are not white space.
std::string_view TrimSpace(std::string_view s);

// `s` without the ASCII blanks (space, tab, carriage return, line feed) at either end: for
// texts of protocols and programs, where only those count.
std::string_view TrimASCII(std::string_view s);

// ASCII letters in lower case; every other byte as it is.
std::string ToLower(std::string_view s);

// `s` with its first letter in lower case, so that a system's sentence ("No such file", "A
// connection attempt failed") reads as an error text after a prefix; a leading acronym ("TLS",
// "SSL") stays as it is.
std::string LowerFirst(std::string s);

// Equal when ASCII letters are compared without regard to case.
bool EqualFold(std::string_view a, std::string_view b);

}  // namespace ovmcp::text
