#pragma once
// MCP on the wire: newline-delimited JSON-RPC on standard input and output.
//
// Serving reads one line, hands it to Server::Handle, writes the reply (if any) as one line,
// and only then reads the next line. It ends:
//   - with success at end of input (text after the last "\n" is dropped unhandled);
//   - with "context canceled" on SIGINT or SIGTERM, at once: the Context handed to a tool call
//     that is running then is cancelled, so its HTTP request ends, and its result is not
//     written; a reply being written is cut short, even when the client has stopped reading;
//   - with the Context's error when `ctx` ends;
//   - with the error when reading or writing fails.
// The only things ever written to errLog are the lines "Error reading input: %v" and
// "Error handling message: %v", each prefixed with the local "YYYY/MM/DD HH:MM:SS ".
#include <iosfwd>

#include "platform/mcp/server.hpp"

namespace ovmcp::mcp {

struct ServeOptions {
  // How many tools/call requests may run at the same time (1 to 16). With 1, lines are
  // handled strictly one at a time as above. With more, each call runs on a thread of its own
  // while the loop answers every other message at once; each reply is written whole as soon
  // as its call ends, so replies may come out of request order. Calls that find every slot
  // taken wait in a queue of as many again; reading waits only while that queue is full.
  // notifications/cancelled naming a queued call drops it, naming a running call stops it and
  // gives its slot to the next queued call; neither is answered. A tools/call reusing the id
  // of a running or queued call is refused (-32600). At end of input the running and queued
  // calls are answered before serving ends; on a signal they are stopped without a reply.
  int parallel = 1;
};

// Serves on the given streams. When `in` is std::cin and `out` is std::cout the process's
// standard input and output are used directly, so that a pending read can be abandoned when
// a signal arrives; other streams (tests) are read and written through iostreams.
Result<void> ServeStdio(Server& server, const Context& ctx, std::istream& in, std::ostream& out, std::ostream& errLog,
                        const ServeOptions& options = {});

// Serves on two file descriptors (standard input and output in production, pipes in tests).
Result<void> ServeFds(Server& server, const Context& ctx, int inFd, int outFd, std::ostream& errLog,
                      const ServeOptions& options = {});

}  // namespace ovmcp::mcp
