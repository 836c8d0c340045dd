#include <algorithm>

#include "platform/http/http.hpp"

namespace ovmcp::http {

Result<LimitedBody> ReadLimited(Body& body, std::size_t limit) {
  LimitedBody out;
  const std::size_t want = limit + 1;  // one byte past the limit tells "longer" from "exactly"
  char chunk[64 * 1024];
  while (out.data.size() < want) {
    auto got = body.Read(chunk, std::min(sizeof chunk, want - out.data.size()));
    if (!got) {
      if (!got.error().Is(kBodyTooLong)) return Fail(got.error());
      out.truncated = true;
      break;
    }
    if (*got == 0) break;
    out.data.append(chunk, *got);  // grows with what arrives, whatever length was announced
  }
  if (out.truncated || out.data.size() > limit) {
    out.data.resize(std::min(out.data.size(), limit));
    out.truncated = true;
  }
  return out;
}

}  // namespace ovmcp::http
