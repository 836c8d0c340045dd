#pragma once
// The parts of an absolute URL by the generic syntax of RFC 3986, as the host rules need them.
#include <string>
#include <string_view>

#include "platform/text/error.hpp"

namespace ovmcp::credstore {

struct HostURL {
  std::string scheme;  // lower-cased
  bool hasUserInfo = false;
  std::string host;  // the authority without user info: host name and optional ":port"
  std::string path;
  std::string query;     // without "?"
  std::string fragment;  // without "#"
};

// Fails with `parse "<text>": <reason>`.
Result<HostURL> parseURL(std::string_view text);

// Splits "name:port" / "[v6]:port" at the last ":" when all that follows is digits (possibly
// none); the brackets of an IPv6 literal are removed from the name.
void splitHostPort(std::string_view hostPort, std::string& name, std::string& port);

}  // namespace ovmcp::credstore
