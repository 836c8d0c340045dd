#pragma once
// A server on 127.0.0.1 (random port) that answers every connection with the same bytes,
// whatever they are, once the request's header has arrived, and then closes it: for replies
// that no HTTP server library would send (a garbage status line, a header of megabytes).
#include <atomic>
#include <string>
#include <thread>

namespace ovmcp::testsupport {

class RawServer {
 public:
  explicit RawServer(std::string reply);
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  int Port() const { return port_; }
  std::string BaseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void serve();
  static bool ready(long long socket, bool toWrite);

  std::string reply_;
  std::atomic<bool> stopping_ = false;
  long long listener_ = -1;  // the socket (SOCKET on Windows, a descriptor elsewhere)
  int port_ = 0;
  std::thread thread_;
};

// A connection to 127.0.0.1:port that sends nothing until it is closed when it goes.
class IdleClient {
 public:
  explicit IdleClient(int port);
  ~IdleClient();
  IdleClient(const IdleClient&) = delete;
  IdleClient& operator=(const IdleClient&) = delete;

  bool Connected() const { return connected_; }

 private:
  long long socket_ = -1;
  bool connected_ = false;
};

}  // namespace ovmcp::testsupport
