#pragma once
// A token endpoint and the status ping on 127.0.0.1, each answering what the test sets, and
// counting and recording what they were sent.
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "support/local_server.hpp"

namespace ovmcp::testsupport {

struct CannedReply {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
};

class FakeTokenAPI {
 public:
  FakeTokenAPI() {
    server_.set_tcp_nodelay(true);
    // One request per connection, closed after the reply: a connection left in the client's
    // pool would hold stop() up for the keep-alive time. (A keep-alive time of 0 instead
    // would also give each new connection only 10 ms to send its first request.)
    server_.set_keep_alive_max_count(1);
    server_.Post("/connect/token", [this](const httplib::Request& req, httplib::Response& res) {
      ++tokenRequests;
      std::lock_guard lock(mu_);
      lastTokenAuthorization_ = req.get_header_value("Authorization");
      answer(token, res);
    });
    server_.Get("/api/apps/v1", [this](const httplib::Request& req, httplib::Response& res) {
      ++pings;
      std::lock_guard lock(mu_);
      lastPing_ = req.get_header_value("Authorization") + " | " + req.get_header_value("Accept") + " | " +
                  req.get_param_value("limit");
      answer(ping, res);
    });
    port_ = running_.emplace(server_).port();
  }
  FakeTokenAPI(const FakeTokenAPI&) = delete;
  FakeTokenAPI& operator=(const FakeTokenAPI&) = delete;

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string lastTokenAuthorization() {
    std::lock_guard lock(mu_);
    return lastTokenAuthorization_;
  }
  // "<Authorization> | <Accept> | <limit>" of the last ping.
  std::string lastPing() {
    std::lock_guard lock(mu_);
    return lastPing_;
  }

  // Set before the first request.
  CannedReply token{200, "application/json", R"({"access_token":"tok-1","token_type":"bearer","expires_in":3600})"};
  CannedReply ping{200, "application/json", R"({"data":[]})"};
  std::atomic<int> tokenRequests = 0;
  std::atomic<int> pings = 0;

 private:
  static void answer(const CannedReply& r, httplib::Response& res) {
    res.status = r.status;
    if (!r.body.empty() || !r.contentType.empty()) res.set_content(r.body, r.contentType.c_str());
  }

  httplib::Server server_;
  int port_ = 0;
  std::mutex mu_;
  std::string lastTokenAuthorization_, lastPing_;
  std::optional<LocalServer> running_;  // last: stopped before the state its handlers use
};

}  // namespace ovmcp::testsupport
