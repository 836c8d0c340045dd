/*
 * Run starts the program, feeds each output chunk to its stream or capture buffer until both pipes
 * close or the context ends, then reaps the child. SplitList and Pinned serve LookPath's PATH
 * search.
 */
#include <ostream>

#include "platform/sys/child.hpp"
#include "platform/sys/path.hpp"

namespace ovmcp::sys {
namespace child {

void Output::Deliver(std::string_view chunk) const {
  if (sink != nullptr) {
    sink->write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    sink->flush();
  } else {
    capture->append(chunk);
  }
}

std::vector<std::string> SplitList(std::string_view list, char separator) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  // Empty entries are dropped: "a::b" yields {"a","b"}, and "" yields nothing.
  while (start <= list.size()) {
    std::size_t end = list.find(separator, start);
    if (end == std::string_view::npos) end = list.size();
    if (end > start) entries.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

Result<std::string> Pinned(std::string found) {
  if (path::IsAbs(found)) return found;
  return path::Abs(found);
}

}  // namespace child

Result<RunOutput> Run(const RunRequest& req, const Context& ctx) {
  if (auto err = ctx.Err()) return Fail(*err);
  auto started = child::Spawn(req);
  if (!started) return Fail(started.error());
  RunOutput captured;
  const child::Output outputs[2] = {{req.out, &captured.out}, {req.err, &captured.err}};
  auto pumped = child::Pump(*started, outputs, ctx);
  // Reaping runs even when pumping failed, so the child is always waited for.
  auto ended = child::Reap(*started, ctx);
  if (!pumped) return Fail(pumped.error());
  // A kill from Pump or Reap's watch reports the context's error instead of the exit status.
  if (started->killed) return Fail(*ctx.Err());
  if (!ended) return Fail(ended.error());
  return captured;
}

}  // namespace ovmcp::sys
