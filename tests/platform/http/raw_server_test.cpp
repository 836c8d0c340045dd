// The raw test server must stop whatever its clients do: a test that ends while a connection
// sits open without a request would otherwise hang the whole test program.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "support/raw_server.hpp"

namespace ovmcp::testsupport {
namespace {

TEST(RawServer, StopsWhileAClientHoldsAConnectionWithoutARequest) {
  std::optional<RawServer> server(std::in_place, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  const IdleClient client(server->Port());
  ASSERT_TRUE(client.Connected());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // accepted, waiting for a request
  server.reset();  // returns: the ctest time limit fails the test if it does not
}

}  // namespace
}  // namespace ovmcp::testsupport
