#pragma once
// Human-readable causes of transport failures, in the form users of web clients know
// ("dial tcp 127.0.0.1:8080: connect: connection refused").
#include <chrono>
#include <optional>
#include <string>

#include "platform/http/url.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::http {

struct CurlFailure {
  int code = 0;        // CURLcode
  int osErrno = 0;     // CURLINFO_OS_ERRNO
  std::string detail;  // curl's error buffer, or its text for the code
  URL target;
  std::optional<std::string> proxy;
};

Error DescribeCurlFailure(const CurlFailure& f);

// "404 Not Found" style text for a status code ("" text part for unknown codes).
std::string StatusText(int status);

// A duration as "30s", "1.5s", "250ms", "1m30s".
std::string DurationText(std::chrono::milliseconds d);

}  // namespace ovmcp::http
