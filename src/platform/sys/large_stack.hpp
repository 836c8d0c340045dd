#pragma once
// Work that recurses as deep as its input: on a thread whose stack does not depend on the
// platform's default (1 MiB for a Windows main thread, `ulimit -s` on POSIX systems).
#include <cstddef>
#include <functional>

namespace ovmcp::sys {

// The stack serve's loop runs on. JSON nested to the parsers' limit needs about 4 MiB in the
// release build's recursive walks, several times that with sanitizers. Reserved address space,
// not memory: pages are taken only as the stack grows into them.
inline constexpr std::size_t kDeepStackBytes = std::size_t{64} << 20;

// Runs `work` on a new thread with a stack of `bytes` and waits for it. When no such thread
// can be made, runs it on the calling thread.
void RunOnStack(std::size_t bytes, const std::function<void()>& work);

}  // namespace ovmcp::sys
