#include "support/raw_server.hpp"

#include <httplib.h>  // the socket headers of each system, and Winsock started

#include <algorithm>
#include <cstring>

namespace ovmcp::testsupport {
namespace {

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;  // a client that hangs up early is no signal
#else
constexpr int kSendFlags = 0;
#endif

#ifdef _WIN32
using Socket = SOCKET;
void closeSocket(Socket s) { closesocket(s); }
#else
using Socket = int;
void closeSocket(Socket s) { close(s); }
#endif

sockaddr_in loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<unsigned short>(port));
  return addr;
}

}  // namespace

RawServer::RawServer(std::string reply) : reply_(std::move(reply)) {
  const Socket s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr = loopback(0);
  socklen_t len = sizeof addr;
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(s, 16);
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  listener_ = static_cast<long long>(s);
  thread_ = std::thread([this] { serve(); });
}

RawServer::~RawServer() {
  // The loop looks at the flag between bounded waits: a closed listener does not wake a blocking
  // accept() everywhere (wine does not always), so nothing here waits without a limit.
  stopping_ = true;
  thread_.join();
  closeSocket(static_cast<Socket>(listener_));
}

// Whether `s` has something to read, or room to write, within 50 ms.
bool RawServer::ready(long long s, bool toWrite) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(static_cast<Socket>(s), &set);
  timeval wait{0, 50000};
  return select(static_cast<int>(s) + 1, toWrite ? nullptr : &set, toWrite ? &set : nullptr, nullptr, &wait) > 0;
}

void RawServer::serve() {
  while (!stopping_) {
    if (!ready(listener_, false)) continue;
    const Socket c = accept(static_cast<Socket>(listener_), nullptr, nullptr);
#ifdef _WIN32
    if (c == INVALID_SOCKET) continue;
#else
    if (c < 0) continue;
#endif
    std::string request;
    char buf[4096];
    while (!stopping_ && request.find("\r\n\r\n") == std::string::npos) {
      if (!ready(static_cast<long long>(c), false)) continue;
      const int n = static_cast<int>(recv(c, buf, sizeof buf, 0));
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    // A blocking send() returns once all it was given is sent, which a client that gave up
    // never lets happen under wine: the reply goes out in pieces that fit, between bounded waits.
    for (std::size_t sent = 0; !stopping_ && sent < reply_.size();) {
      if (!ready(static_cast<long long>(c), true)) continue;
      const std::size_t piece = std::min<std::size_t>(reply_.size() - sent, 16 * 1024);
      const int n = static_cast<int>(send(c, reply_.data() + sent, static_cast<int>(piece), kSendFlags));
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    closeSocket(c);
  }
}

IdleClient::IdleClient(int port) {
  const Socket s = socket(AF_INET, SOCK_STREAM, 0);
  socket_ = static_cast<long long>(s);
  const sockaddr_in addr = loopback(port);
  connected_ = connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
}

IdleClient::~IdleClient() { closeSocket(static_cast<Socket>(socket_)); }

}  // namespace ovmcp::testsupport
