#pragma once
// The process's standard streams, open and as UTF-8 byte streams on every system.
#include "platform/text/error.hpp"

namespace ovmcp::sys {

// Descriptors 0, 1 and 2 that a parent left closed are opened on the null device, so that no
// file or socket the program opens later takes their place (and is read as input or written
// as output). On Windows, standard input, output and error switch to binary mode instead (no
// "\r" added before "\n" or taken away, and no end of input at Ctrl-Z), as on other systems;
// and each one that is a console is read or written through the console's UTF-16 calls, so
// that non-ASCII text shows as written and typed letters arrive as UTF-8 whatever the
// console's code page.
// Call once at start, before anything opens a file or uses the streams.
void SetUpStandardStreams();

// Why standard input cannot be read at all (it is a directory), or nothing when it can. The
// C++ streams take such a read error for the end of input.
Result<void> CheckStdinReadable();

}  // namespace ovmcp::sys
