// One input line through the MCP server with every tool registered (reads and writes), as
// serve handles it. Tool calls reach an in-process API that answers every request with the
// request's own URL and body, so the paths through binding, encoding and shaping all run.
// Property: a line gets at most one reply, and a reply is one line of JSON that parses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.hpp"
#include "mcpcore/register.hpp"
#include "mcpcore/tools/read_routes.hpp"
#include "mcpcore/writeroutes/write_routes.hpp"
#include "platform/json/json.hpp"

namespace {

using namespace ovmcp;
using fuzz::check;

class StringBody final : public http::Body {
 public:
  explicit StringBody(std::string text) : text_(std::move(text)) {}
  Result<std::size_t> Read(char* buf, std::size_t n) override {
    const std::size_t k = text_.copy(buf, n, pos_);
    pos_ += k;
    return k;
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

class EchoTransport final : public http::Transport {
 public:
  Result<http::Response> RoundTrip(const http::Request& req) override {
    http::Response resp;
    // Collections page on; a query with "fail" gives an error status to shape instead.
    resp.status = req.url.find("fail") != std::string::npos ? 404 : 200;
    resp.statusText = resp.status == 200 ? "200 OK" : "404 Not Found";
    resp.body = std::make_unique<StringBody>(req.method + " " + req.url + "\n" + req.body.value_or(""));
    return resp;
  }
};

mcp::Server& server() {
  static mcp::Server* s = [] {
    auto routes = mcpcore::tools::ReadRoutes();
    const auto& writes = mcpcore::writeroutes::WriteRoutes();
    routes.insert(routes.end(), writes.begin(), writes.end());
    auto transport = std::make_shared<EchoTransport>();
    const mcpcore::AuthProvider provider = [transport](const Context&) -> Result<mcpcore::CallTarget> {
      return mcpcore::CallTarget{transport, "https://api.example.test"};
    };
    auto made = mcpcore::NewServer("0.0.0");
    check(mcpcore::Register(made.get(), provider, routes).has_value());
    return made.release();
  }();
  return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto reply = server().Handle(Context(), line);
  if (!reply) return 0;
  check(reply->find('\n') == std::string::npos);
  check(json::Parse(*reply).has_value());
  return 0;
}
