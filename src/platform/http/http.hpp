#pragma once
// The one HTTP client of the program. A Transport makes one round trip; a Client adds the
// overall time limit, redirects and the `Get "url": cause` form of transport errors.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http/proxy.hpp"
#include "platform/sys/context.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::http {

// Header names compare without regard to case; order of insertion is kept.
class Headers {
 public:
  void Set(std::string name, std::string value);  // replaces every earlier value
  void Add(std::string name, std::string value);
  std::optional<std::string> Get(std::string_view name) const;
  void Del(std::string_view name);
  const std::vector<std::pair<std::string, std::string>>& All() const { return items_; }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

struct Request {
  Context ctx;         // the request ends when this ends
  std::string method;  // "GET", "POST", ...
  std::string url;     // absolute and escaped; the path is sent exactly as written
  Headers headers;
  std::optional<std::string> body;  // sent with its length as Content-Length
  // Cleared by the Client on a redirect to another host: authenticating transports then add
  // no credentials, so a token never follows a redirect off the API host.
  bool sendCredentials = true;
};

// A response body, read on demand. Read returns the number of bytes read, 0 at the end.
// A read fails with kind kBodyTooLong when the body decodes in one burst to more than the
// transport holds while the reader catches up (64 MiB with libcurl; gzip stacked in layers
// can do that): the body is then longer than any limit a reader sets.
inline constexpr const char* kBodyTooLong = "http.body-too-long";
class Body {
 public:
  virtual ~Body() = default;
  virtual Result<std::size_t> Read(char* buf, std::size_t n) = 0;
};

struct Response {
  int status = 0;
  std::string statusText;  // the status line without the protocol, such as "404 Not Found"
  Headers headers;
  std::unique_ptr<Body> body;  // never null; gzip already undone
};

// One round trip: no redirects, no time limit of its own. Returns once the status and headers
// are in; the body is then read on demand and still observes req.ctx. Errors are bare causes
// ("connection refused", "context canceled"); the Client puts `Get "url": ` in front.
// A transport that adds credentials adds them only when req.sendCredentials is set.
class Transport {
 public:
  virtual ~Transport() = default;
  virtual Result<Response> RoundTrip(const Request& req) = 0;
};

// The process-wide libcurl transport: one shared connection pool, proxies from HTTPS_PROXY,
// HTTP_PROXY, NO_PROXY (and lower-case forms), gzip undone transparently.
std::shared_ptr<Transport> DefaultTransport();

// A libcurl transport on the same process-wide pool with proxies of its own choosing (tests).
std::shared_ptr<Transport> NewCurlTransport(ProxySettings proxies);

class Client {
 public:
  // A timeout of zero means no limit of the client's own (the request's Context still applies).
  Client(std::shared_ptr<Transport> transport, std::chrono::milliseconds timeout);

  // Sends the request and follows up to 10 redirects (http and https only). The time limit
  // covers everything from connecting until the body has been read. Errors read like
  // `Get "http://127.0.0.1:8080/api/apps/v1": connection refused`.
  Result<Response> Do(Request req) const;

 private:
  std::shared_ptr<Transport> transport_;
  std::chrono::milliseconds timeout_;
};

// Reads until the end or until limit + 1 bytes have been read, never more.
struct LimitedBody {
  std::string data;
  bool truncated = false;  // more than `limit` bytes were there; data holds at most the first `limit`
};
Result<LimitedBody> ReadLimited(Body& body, std::size_t limit);

}  // namespace ovmcp::http
