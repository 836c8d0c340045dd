#include "support/raw_server.hpp"

#include <httplib.h>  // the socket headers of each system, and Winsock started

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

}  // namespace

RawServer::RawServer(std::string reply) : reply_(std::move(reply)) {
  const Socket s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(s, 16);
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  listener_ = static_cast<long long>(s);
  thread_ = std::thread([this] { serve(); });
}

RawServer::~RawServer() {
  // Shutting the listener down ends the accept() the thread waits in.
  const auto s = static_cast<Socket>(listener_);
#ifdef _WIN32
  closeSocket(s);
#else
  shutdown(s, SHUT_RDWR);
#endif
  thread_.join();
#ifndef _WIN32
  closeSocket(s);
#endif
}

void RawServer::serve() {
  for (;;) {
    const Socket c = accept(static_cast<Socket>(listener_), nullptr, nullptr);
#ifdef _WIN32
    if (c == INVALID_SOCKET) return;
#else
    if (c < 0) return;
#endif
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const int n = static_cast<int>(recv(c, buf, sizeof buf, 0));
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    for (std::size_t sent = 0; sent < reply_.size();) {
      const int n = static_cast<int>(send(c, reply_.data() + sent, static_cast<int>(reply_.size() - sent), kSendFlags));
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    closeSocket(c);
  }
}

}  // namespace ovmcp::testsupport
