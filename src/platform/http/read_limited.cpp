#include <algorithm>

#include "platform/http/http.hpp"

namespace ovmcp::http {

Result<LimitedBody> ReadLimited(Body& body, std::size_t limit) {
  constexpr std::size_t kChunk = 64 * 1024;
  LimitedBody out;
  const std::size_t want = limit + 1;  // one byte past the limit tells "longer" from "exactly"
  while (out.data.size() < want) {
    const std::size_t start = out.data.size();
    const std::size_t n = std::min(kChunk, want - start);
    out.data.resize(start + n);
    auto got = body.Read(out.data.data() + start, n);
    if (!got) return Fail(got.error());
    out.data.resize(start + *got);
    if (*got == 0) break;
  }
  if (out.data.size() > limit) {
    out.data.resize(limit);
    out.truncated = true;
  }
  return out;
}

}  // namespace ovmcp::http
