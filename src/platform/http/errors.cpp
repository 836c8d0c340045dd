/*
 * Turns a libcurl failure into an Error worded like Go's net/http transport messages, such as
 * "dial tcp host:port: connect: cause". It spells endpoints through hostPort and prefers the OS
 * errno text over curl's buffer when one was recorded. StatusText and DurationText render a status
 * code and a duration for messages.
 */
#include "platform/http/errors.hpp"

#include <curl/curl.h>

#include "platform/http/ca_roots.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/text/chars.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::http {
namespace {

std::string hostPort(const URL& u) {
  std::string port = u.Port();
  // Without an explicit port the scheme's default is shown; any scheme other than https counts as
  // 80.
  if (port.empty()) port = u.scheme == "https" ? "443" : "80";
  const std::string host = u.Hostname();
  // An IPv6 literal gets its brackets back so its colons do not run into the port: ::1 with 8080
  // gives "[::1]:8080".
  return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + port;
}

std::string stripPrefix(std::string s, std::string_view prefix) {
  if (s.rfind(prefix, 0) == 0) s.erase(0, prefix.size());
  return s;
}

}  // namespace

Error DescribeCurlFailure(const CurlFailure& f) {
  std::optional<URL> proxy;
  if (f.proxy) {
    if (auto p = ParseURL(*f.proxy)) proxy = std::move(*p);
  }
  // Lower-cases the first letter so curl's sentence-style text reads well after a colon.
  const std::string detail = text::LowerFirst(f.detail);
  switch (f.code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      // For a scheme curl speaks, this is its answer to a reply without an HTTP status line.
      if (f.target.scheme == "http" || f.target.scheme == "https") {
        return Error("malformed HTTP response: no valid HTTP status line");
      }
      return Error("unsupported protocol scheme " + Quote(f.target.scheme));
    case CURLE_COULDNT_RESOLVE_PROXY:
      return Error("proxyconnect tcp: dial tcp: lookup " + (proxy ? proxy->Hostname() : std::string()) +
                   ": no such host");
    case CURLE_COULDNT_RESOLVE_HOST:
      return Error("dial tcp: lookup " + f.target.Hostname() + ": no such host");
    case CURLE_COULDNT_CONNECT: {
      // An errno gives the system's socket wording, such as connection refused; without one,
      // curl's detail is used.
      const std::string cause = f.osErrno != 0 ? sys::SocketErrorText(f.osErrno) : detail;
      if (proxy) return Error("proxyconnect tcp: dial tcp " + hostPort(*proxy) + ": connect: " + cause);
      return Error("dial tcp " + hostPort(f.target) + ": connect: " + cause);
    }
    case CURLE_OPERATION_TIMEDOUT:
      return Error("dial tcp " + hostPort(f.target) + ": i/o timeout");
    case CURLE_GOT_NOTHING:
      return Error("EOF");
    case CURLE_PARTIAL_FILE:
      return Error("unexpected EOF");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      if (f.osErrno != 0) {
        return Error(std::string(f.code == CURLE_RECV_ERROR ? "read tcp " : "write tcp ") + hostPort(f.target) + ": " +
                     sys::SocketErrorText(f.osErrno));
      }
      return Error(detail);
    case CURLE_BAD_CONTENT_ENCODING:
      // Uses the raw detail, not the lower-cased copy, because the prefix match is case-sensitive.
      return Error("gzip: " + stripPrefix(f.detail, "Error while processing content unencoding: "));
    case CURLE_PEER_FAILED_VERIFICATION:
      // Both certificate cases carry kind kCertificate, which sets them apart from other TLS
      // errors.
      return Error("tls: failed to verify certificate: " + detail, kCertificate);
    case CURLE_SSL_CACERT_BADFILE:
      return Error("tls: cannot use the CA certificates: " + detail, kCertificate);
    case CURLE_SSL_CONNECT_ERROR:
      return Error("tls: " + detail);
    case CURLE_WEIRD_SERVER_REPLY:
      return Error("malformed HTTP response: " + detail);
    default:
      return Error(detail);
  }
}

std::string StatusText(int status) {
  const char* text = "";
  switch (status) {
    case 200:
      text = "OK";
      break;
    case 201:
      text = "Created";
      break;
    case 202:
      text = "Accepted";
      break;
    case 204:
      text = "No Content";
      break;
    case 301:
      text = "Moved Permanently";
      break;
    case 302:
      text = "Found";
      break;
    case 303:
      text = "See Other";
      break;
    case 304:
      text = "Not Modified";
      break;
    case 307:
      text = "Temporary Redirect";
      break;
    case 308:
      text = "Permanent Redirect";
      break;
    case 400:
      text = "Bad Request";
      break;
    case 401:
      text = "Unauthorized";
      break;
    case 403:
      text = "Forbidden";
      break;
    case 404:
      text = "Not Found";
      break;
    case 405:
      text = "Method Not Allowed";
      break;
    case 409:
      text = "Conflict";
      break;
    case 422:
      text = "Unprocessable Entity";
      break;
    case 429:
      text = "Too Many Requests";
      break;
    case 500:
      text = "Internal Server Error";
      break;
    case 502:
      text = "Bad Gateway";
      break;
    case 503:
      text = "Service Unavailable";
      break;
    case 504:
      text = "Gateway Timeout";
      break;
    default:
      break;
  }
  // Unknown codes keep only the number: 418 gives "418".
  std::string out = std::to_string(status);
  if (*text != '\0') {
    out += ' ';
    out += text;
  }
  return out;
}

std::string DurationText(std::chrono::milliseconds d) {
  auto ms = d.count();
  if (ms == 0) return "0s";
  std::string sign;
  if (ms < 0) {
    sign = "-";
    ms = -ms;
  }
  // Under one second only milliseconds are shown: 250 gives "250ms".
  if (ms < 1000) return sign + std::to_string(ms) + "ms";
  const auto hours = ms / 3600000;
  const auto minutes = (ms / 60000) % 60;
  const auto secs = (ms / 1000) % 60;
  const auto frac = ms % 1000;
  std::string out = sign;
  if (hours > 0) out += std::to_string(hours) + "h";
  // Minutes appear whenever hours do, so 3600000 ms gives "1h0m0s", while 90000 gives "1m30s".
  if (hours > 0 || minutes > 0) out += std::to_string(minutes) + "m";
  out += std::to_string(secs);
  if (frac > 0) {
    std::string f = std::to_string(frac);
    // The fraction is zero-padded to three digits and its trailing zeros dropped: 1050 ms gives
    // frac 50, "050", "05", so "1.05s"; 1500 gives "1.5s".
    f.insert(0, 3 - f.size(), '0');
    while (f.back() == '0') f.pop_back();
    out += "." + f;
  }
  return out + "s";
}

}  // namespace ovmcp::http
