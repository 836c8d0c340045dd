#pragma once
// Facts about the running process: environment variables, the operating system, the user's
// home directory, the program's own path and the working directory.
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/error.hpp"

namespace ovmcp::sys {

// The variable's value, "" when unset.
std::string Getenv(std::string_view name);

// The variable's value ("" when set to nothing), or nothing when it is not set at all.
std::optional<std::string> LookupEnv(std::string_view name);

// "windows", "darwin" or "linux" (other Unix systems report "linux" too: they share its paths).
std::string_view OSName();

// The current user's home directory: USERPROFILE on Windows ("%userprofile% is not defined"
// when empty); HOME elsewhere, else the password database ("$HOME is not defined").
Result<std::string> HomeDir();

// The running executable's full path as the system reports it.
Result<std::string> Executable();

// The working directory as the system reports it (symbolic links resolved by the kernel).
Result<std::string> Getwd();

}  // namespace ovmcp::sys
