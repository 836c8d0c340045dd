#pragma once
#include <string>
#include <string_view>

namespace ovmcp::oauth2 {

// Standard Base64 with padding (RFC 4648, section 4).
std::string base64(std::string_view data);

}  // namespace ovmcp::oauth2
