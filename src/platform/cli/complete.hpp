#pragma once
// Shell completion. The scripts that `completion` prints (scripts.hpp) hand the words of the
// command line to the hidden command `__complete`, which answers with the candidates, one per
// line, each optionally followed by a tab and a description. The shells only show them.
#include <string>
#include <vector>

#include "platform/cli/command.hpp"

namespace ovmcp::cli {

inline constexpr const char* kCompleteCommand = "__complete";

// Candidates for the last of `words` (the arguments after the program name, the last one
// being the word under the cursor, possibly empty), already filtered by it. `help` is the
// help command among root's children: its arguments are command names.
std::vector<std::string> Complete(const Command& root, const Command* help, std::vector<std::string> words);

}  // namespace ovmcp::cli
