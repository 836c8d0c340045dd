#pragma once
// File paths by the rules of the system the program runs on ("/" here; "\" and "/" with
// volume names on Windows). Pure text work except Abs, which reads the working directory.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/text/error.hpp"

namespace ovmcp::sys::path {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// The shortest equivalent path: repeated separators, "." elements and "dir/.." pairs removed;
// "" becomes ".".
std::string Clean(std::string_view p);

// The non-empty parts joined with the separator, then cleaned; "" when all are empty.
std::string Join(std::initializer_list<std::string_view> parts);

// All but the last element, cleaned ("." when there is no separator).
std::string Dir(std::string_view p);

// The last element ("." for "", the separator for a root).
std::string Base(std::string_view p);

bool IsAbs(std::string_view p);

// Whether two paths name the same file by their text alone, as the system compares names: both
// cleaned, and on Windows without regard to the case of ASCII letters.
bool Same(std::string_view a, std::string_view b);

// Whether `p` lies below the folder `dir`, by the same comparison (a folder is not below itself).
bool Within(std::string_view p, std::string_view dir);

// The path made absolute against the working directory, cleaned.
Result<std::string> Abs(std::string_view p);

}  // namespace ovmcp::sys::path
