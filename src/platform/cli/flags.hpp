#pragma once
// Flag parsing for one command. This is the only file that includes CLI11: its header is slow
// to compile, and its messages are turned here into the short ones users see.
#include <map>
#include <string>
#include <vector>

#include "platform/cli/command.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::cli {

struct ParsedArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::string, std::less<>> given;                // as Invocation::given
  std::map<std::string, std::vector<std::string>, std::less<>> values;  // as Invocation::values
  bool help = false;
};

// Parses the arguments that follow the command's name: its flags (plus -h/--help) in any
// position, "--" ending the flags, everything else positional. Errors read "unknown flag:
// --foo", "flag needs an argument: --host", "invalid argument \"maybe\" for
// \"--enable-writes\" flag: ...".
Result<ParsedArgs> ParseArgs(const Command& cmd, const std::vector<std::string>& args);

}  // namespace ovmcp::cli
