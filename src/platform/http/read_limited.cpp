#include <algorithm>

#include "platform/http/http.hpp"

namespace ovmcp::http {

Result<LimitedBody> ReadLimited(Body& body, std::size_t limit) {
  constexpr std::size_t kFirstRoom = 64 * 1024;
  LimitedBody out;
  const std::size_t want = limit + 1;  // one byte past the limit tells "longer" from "exactly"
  Result<std::size_t> got = std::size_t{0};
  while (out.data.size() < want) {
    // Read straight into the text. Past its first room it takes room for the whole limit at
    // once: that is address space, whose pages cost memory only when bytes land on them, and
    // the text then never moves again. (Doubling would leave the earlier rooms behind, as
    // much memory again as the body.)
    const std::size_t size = out.data.size();
    const std::size_t room = std::min(want, size < kFirstRoom ? kFirstRoom : want);
    // (The count handed to the callback can be the new capacity, with libstdc++ 12.)
    out.data.resize_and_overwrite(room, [&](char* p, std::size_t) {
      got = body.Read(p + size, room - size);
      return size + (got ? *got : 0);
    });
    if (!got) {
      if (!got.error().Is(kBodyTooLong)) return Fail(got.error());
      out.truncated = true;
      break;
    }
    if (*got == 0) break;
  }
  if (out.truncated || out.data.size() > limit) {
    out.data.resize(std::min(out.data.size(), limit));
    out.truncated = true;
  }
  return out;
}

}  // namespace ovmcp::http
