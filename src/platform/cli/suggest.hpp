#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/command.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::cli {

// Edit distance (insertions, deletions, substitutions) between two texts, ASCII letters
// compared without case.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The names among `names` that `typed` may have meant, sorted: at most 2 edits away, or
// beginning with `typed`, both ignoring case.
std::vector<std::string> Suggestions(const std::vector<std::string>& names, std::string_view typed);

// The same among the names of `cmd`'s subcommands.
std::vector<std::string> Suggestions(const Command& cmd, std::string_view typed);

// "\n\nDid you mean this?\n" and "\t<name>\n" per suggestion, or "" when there is none.
std::string DidYouMean(const std::vector<std::string>& suggestions);

// "unknown command \"bogus\" for \"ov-mcp\"", then "\n\nDid you mean this?\n" and
// "\t<name>\n" per suggestion when there are any.
Error UnknownCommand(const Command& cmd, std::string_view path, std::string_view typed);

}  // namespace ovmcp::cli
