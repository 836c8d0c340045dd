#pragma once
// The pieces of serving shared by the one-at-a-time loop (stdio.cpp) and the loop that runs
// tool calls in parallel (parallel_loop.cpp). Private to platform/mcp.
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/mcp/server.hpp"
#include "platform/mcp/wire.hpp"

namespace ovmcp::mcp {

// Writes "YYYY/MM/DD HH:MM:SS " in local time, the text and "\n" to the error log.
void LogLine(std::ostream& errLog, std::string_view text);

// Writes the reply and its "\n" through `buf`, a buffer kept for the session: a long result
// is escaped a piece at a time while the client reads the piece before.
Result<void> WriteReply(LineWriter& writer, const Reply& reply, std::string& buf);

// Serves with up to `parallel` tool calls running at once on worker threads; the loop itself
// answers every other message as it arrives. `serving` is the Context the reader watches.
Result<void> ServeParallel(Server& server, const Context& serving, LineReader& reader, LineWriter& writer,
                           std::ostream& errLog, int parallel);

}  // namespace ovmcp::mcp
