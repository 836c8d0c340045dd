#pragma once
// Runs an httplib server on a thread for a test, with every wait bounded: the loop looks for
// stop() every 50 ms instead of trusting a closed listener to wake a blocking accept (wine does
// not always), and a server that does not start within 10 s ends the test program with a
// message instead of leaving it hanging.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace ovmcp::testsupport {

class LocalServer {
 public:
  // Binds `server` to a random port on `host` and starts its loop.
  explicit LocalServer(httplib::Server& server, const std::string& host = "127.0.0.1") : server_(server) {
    server_.set_idle_interval(0, 50000);
    port_ = server_.bind_to_any_port(host);
    if (port_ <= 0) throw std::runtime_error("local server: cannot bind " + host);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the loop runs would be lost, and join() would wait forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running()) {
      if (std::chrono::steady_clock::now() > deadline) {
        std::fputs("local server: the server loop did not start within 10 s\n", stderr);
        std::abort();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~LocalServer() {
    server_.stop();
    thread_.join();
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  int port() const { return port_; }

 private:
  httplib::Server& server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace ovmcp::testsupport
