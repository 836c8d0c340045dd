#pragma once
// The program path that Claude Desktop is to start. On Windows it starts some commands through
// `cmd.exe /C`, which splits an unquoted path at its spaces ("'C:\Program' is not recognized as
// an internal or external command").
#include <iosfwd>
#include <string>

#include "install/config.hpp"

namespace ovmcp::install {

// The request's command, except on Windows when it is the program's own path and holds a
// space: then the path's short (8.3) form (withoutSpaces). A --command stays as typed.
std::string desktopCommand(const installConfig& cfg);

// The short form of a path with a space, said on `err`; where the volume keeps no short names,
// the path as it is, with a warning on `err`.
std::string withoutSpaces(const std::string& path, std::ostream& err);

// On Windows, a command whose path holds a space: Claude Desktop may cut it there.
std::string desktopStartRisk(std::string_view os, std::string_view command);

}  // namespace ovmcp::install
