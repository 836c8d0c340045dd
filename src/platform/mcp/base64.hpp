#pragma once
// Standard Base64 (RFC 4648, padded) decoding with the usual error text of web servers'
// decoders: "illegal base64 data at input byte N". Line breaks in the input are skipped.
#include <string>
#include <string_view>

#include "platform/text/error.hpp"

namespace ovmcp::mcp {

Result<std::string> decodeBase64(std::string_view src);

}  // namespace ovmcp::mcp
