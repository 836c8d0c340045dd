// The raw test server must stop whatever its clients do: a test that ends while a connection
// sits open without a request would otherwise hang the whole test program.
#include <gtest/gtest.h>
#include <httplib.h>  // the socket headers of each system, and Winsock started

#include <chrono>
#include <optional>
#include <thread>

#include "support/raw_server.hpp"

namespace ovmcp::testsupport {
namespace {

#ifdef _WIN32
using Socket = SOCKET;
void closeSocket(Socket s) { closesocket(s); }
#else
using Socket = int;
void closeSocket(Socket s) { close(s); }
#endif

TEST(RawServer, StopsWhileAClientHoldsAConnectionWithoutARequest) {
  std::optional<RawServer> server(std::in_place, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  const Socket s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<unsigned short>(server->Port()));
  ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // accepted, waiting for a request
  server.reset();  // returns: the ctest time limit fails the test if it does not
  closeSocket(s);
}

}  // namespace
}  // namespace ovmcp::testsupport
