#pragma once
// Example values shown to agents in descriptions. They are reserved for documentation
// (RFC 2606 domains, the RFC 5737 TEST-NET-1 block) so that no real person or host is named.
#include <string_view>

namespace ovmcp::mcpcore::tools {

// The one example user address, used wherever an example user is needed.
inline constexpr std::string_view kExampleEmail = "jane.doe@example.com";
inline constexpr std::string_view kExampleNewStarterEmail = "new.starter@example.com";
inline constexpr std::string_view kExampleMailDomain = "example.com";
inline constexpr std::string_view kExampleIPv4 = "192.0.2.10";
// SCIM filtering, RFC 7644 section 3.4.2.2.
inline constexpr std::string_view kScimFilteringLink = "https://datatracker.ietf.org/doc/html/rfc7644#section-3.4.2.2";

}  // namespace ovmcp::mcpcore::tools
