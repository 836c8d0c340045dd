#pragma once
// The process's standard streams as UTF-8 byte streams on every system.

namespace ovmcp::sys {

// On Windows: standard input, output and error switch to binary mode (no "\r" added before
// "\n" or taken away, and no end of input at Ctrl-Z), as on other systems; and each one that
// is a console is read or written through the console's UTF-16 calls, so that non-ASCII text
// shows as written and typed letters arrive as UTF-8 whatever the console's code page.
// Elsewhere it does nothing. Call once at start, before anything reads or writes them.
void UseUtf8StandardStreams();

}  // namespace ovmcp::sys
