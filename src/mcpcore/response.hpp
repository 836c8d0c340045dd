#pragma once
// Shaping an API response into a tool result, and the paging cursor that travels back.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/http/http.hpp"
#include "platform/mcp/server.hpp"

namespace ovmcp::mcpcore {

inline constexpr std::size_t kSuccessBodyLimit = 4194304;  // 4 MiB
inline constexpr std::size_t kErrorBodyLimit = 65536;      // 64 KiB

// 2xx: the body as text (at most kSuccessBodyLimit bytes); otherwise errorResult. `path` is the
// request's decoded path. The caller closes the body afterwards.
mcp::CallToolResult handleResponse(std::string_view method, std::string_view path, http::Response& response);

// "%s %s -> %d: %s" with up to kErrorBodyLimit bytes of the body, plus a truncation note.
mcp::CallToolResult errorResult(std::string_view method, std::string_view path, http::Response& response);

// Reads until the end or limit + 1 bytes, never more.
Result<http::LimitedBody> readLimited(http::Body& body, std::size_t limit);

// The `after` cursor of a next-page link (absolute URL, relative reference or bare query), or
// the text unchanged when it holds none.
std::string extractCursor(std::string_view text);

}  // namespace ovmcp::mcpcore
