#pragma once
#include <string>
#include <string_view>

namespace ovmcp::cli {

// The completion script for "bash", "zsh", "fish" or "powershell" (empty for another shell)
// for the program called `program`. Each script asks `program __complete <words...>`.
std::string CompletionScript(std::string_view shell, const std::string& program);

}  // namespace ovmcp::cli
