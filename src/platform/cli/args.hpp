#pragma once
// How an argument list reads before any flag is parsed: which words are flags, which flags
// take the next word as their value, and where the first command word is. Command lookup and
// completion both walk arguments this way, so they agree with the parser.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/command.hpp"

namespace ovmcp::cli {

// The -h/--help switch that every command has, described for `cmd`.
Flag HelpFlag(const Command& cmd);

// The command's flag named by "--name", "--name=value" or "-h" (help), or nullptr.
const Flag* FindFlag(const Command& cmd, std::string_view arg);

// Whether `arg` is a flag that takes the next argument as its value: "--host" does,
// "--host=x" and "--enable-writes" do not. An unknown "--x" counts as taking a value, so that
// a mistyped flag's value is not mistaken for a command.
bool TakesNextValue(const Command& cmd, std::string_view arg);

// Index of the first argument that is neither a flag nor a flag's value, before any "--".
// Empty arguments are skipped.
std::optional<std::size_t> FirstWord(const Command& cmd, const std::vector<std::string>& args);

// The child called `word` by name or alias, or nullptr.
const Command* FindChild(const Command& cmd, std::string_view word);

}  // namespace ovmcp::cli
