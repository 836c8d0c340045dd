#pragma once
// Shell completion. The scripts that `completion` prints hand the words of the command line
// to the hidden command `__complete`, which answers with the candidates, one per line, each
// optionally followed by a tab and a description. The shells do no more than show them.
#include <string>
#include <vector>

#include "platform/cli/command.hpp"

namespace ovmcp::cli {

inline constexpr const char* kCompleteCommand = "__complete";

// Candidates for the last of `words` (the arguments after the program name, the last one
// being the word under the cursor, possibly empty), already filtered by it. `help` is the
// help command among root's children: its arguments are command names.
std::vector<std::string> Complete(const Command& root, const Command* help, std::vector<std::string> words);

// The completion script for "bash", "zsh", "fish" or "powershell" for the program `program`.
std::string CompletionScript(std::string_view shell, const std::string& program);

}  // namespace ovmcp::cli
