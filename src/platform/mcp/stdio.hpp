#pragma once
// MCP on the wire: newline-delimited JSON-RPC on standard input and output.
//
// Serving reads one line, hands it to Server::Handle, writes the reply (if any) as one line,
// and only then reads the next line. It ends:
//   - with success at end of input (text after the last "\n" is dropped unhandled);
//   - with "context canceled" on SIGINT or SIGTERM (the Context handed to a tool call that is
//     running then is cancelled, so its HTTP request ends and its result is still written);
//   - with the Context's error when `ctx` ends;
//   - with the error when reading or writing fails.
// The only things ever written to errLog are the lines "Error reading input: %v" and
// "Error handling message: %v", each prefixed with the local "YYYY/MM/DD HH:MM:SS ".
#include <iosfwd>

#include "platform/mcp/server.hpp"

namespace ovmcp::mcp {

// Serves on the given streams. When `in` is std::cin and `out` is std::cout the process's
// standard input and output are used directly, so that a pending read can be abandoned when
// a signal arrives; other streams (tests) are read and written through iostreams.
Result<void> ServeStdio(Server& server, const Context& ctx, std::istream& in, std::ostream& out, std::ostream& errLog);

// Serves on two file descriptors (standard input and output in production, pipes in tests).
Result<void> ServeFds(Server& server, const Context& ctx, int inFd, int outFd, std::ostream& errLog);

}  // namespace ovmcp::mcp
