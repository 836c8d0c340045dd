#pragma once
// Standard Base64 (RFC 4648 section 4, padded), not the URL-safe alphabet.
#include <string>
#include <string_view>

#include "platform/text/error.hpp"

namespace ovmcp::base64 {

std::string Encode(std::string_view data);

// Line breaks in the input are skipped; other faults read "illegal base64 data at input
// byte N".
Result<std::string> Decode(std::string_view src);

}  // namespace ovmcp::base64
