// bench-bare-gateway URL: the least a stdio gateway built on libcurl can do. For each request
// line it fetches URL with one keep-alive easy handle (gzip, the gateway's request headers)
// and then writes one reply line whose length (with its "\n") is the number the request
// starts with, made once and sent with one write. It parses nothing, escapes nothing and
// checks nothing, so its time and memory are those of libcurl and the pipes together.
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* easy = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
  headers = curl_slist_append(headers, "Authorization: Bearer test-access-token");
  std::string body;
  curl_easy_setopt(easy, CURLOPT_URL, argv[1]);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "bench");
  curl_easy_setopt(
      easy, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* u) {
        static_cast<std::string*>(u)->append(p, s * n);
        return s * n;
      });
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);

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
    body.clear();
    curl_easy_perform(easy);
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
