#pragma once
#include <string>
#include <vector>

namespace ovmcp::sys {

// The process arguments without the program name, as UTF-8. On Windows they are read from
// the wide command line, since argv there is in the ANSI code page and would mangle paths and
// names outside it.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace ovmcp::sys
