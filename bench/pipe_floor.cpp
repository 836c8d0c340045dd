// bench-pipe-floor [URL]: the least a stdio MCP server can do. For each request line it writes
// one reply line whose length (with its "\n") is the number the request starts with; the
// reply is made once and sent with one write, so the figure is the pipes' own cost.
//
// With a URL it is the bare gateway: before each reply it fetches URL through the bare libcurl
// loop, so its figures are those of libcurl and the pipes together, with nothing parsed,
// escaped or checked.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bare_curl.hpp"

int main(int argc, char** argv) {
  std::unique_ptr<BareCurl> curl;
  if (argc > 1) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    curl = std::make_unique<BareCurl>();
  }
  std::string in, reply;
  char chunk[1 << 16];
  std::size_t scanned = 0;
  for (;;) {
    const void* nl = std::memchr(in.data() + scanned, '\n', in.size() - scanned);
    if (nl == nullptr) {
      scanned = in.size();
      const ssize_t n = read(0, chunk, sizeof chunk);
      if (n <= 0) return 0;
      in.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(nl) - in.data()) + 1;
    const std::size_t size = std::max<std::size_t>(1, std::strtoull(in.c_str(), nullptr, 10));
    in.erase(0, end);
    scanned = 0;
    if (curl) curl->Get(argv[1]);
    if (reply.size() != size) {
      reply.assign(size - 1, 'x');
      reply += '\n';
    }
    for (std::size_t off = 0; off < reply.size();) {
      const ssize_t n = write(1, reply.data() + off, reply.size() - off);
      if (n <= 0) return 1;
      off += static_cast<std::size_t>(n);
    }
  }
}
