#pragma once
#include <iosfwd>

namespace ovmcp::cli {

// On Windows, a double-click in the file manager opens a console that closes as soon as the
// program ends, so the user would see nothing. When the parent process is explorer.exe this
// says so on `err`, waits 5 seconds and ends the process with status 1. Elsewhere it does
// nothing.
void ExitIfStartedFromExplorer(std::ostream& err);

}  // namespace ovmcp::cli
