#pragma once
// The program's manual page, written from the same command tree and texts that help shows,
// so that it never disagrees with them. The build asks for it through the hidden command
// `__man` and installs the result as a section 1 page.
#include <iosfwd>
#include <string_view>

#include "platform/cli/command.hpp"

namespace ovmcp::cli {

inline constexpr const char* kManPageCommand = "__man";

// Writes one roff page (man macros) for `root` and every command below it: a synopsis of
// each command's usage, then for each command its description, usage, aliases and flags.
// Hidden flags are left out, as in help. `source` fills the page footer, such as
// "ov-mcp 0.1.0".
void WriteManPage(std::ostream& out, const Command& root, std::string_view source);

}  // namespace ovmcp::cli
