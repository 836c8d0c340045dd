/*
 * Turns one API response into a tool result. A 2xx body passes through as text up to
 * kSuccessBodyLimit bytes, and any other status becomes an error result that starts with method,
 * path and status and carries at most kErrorBodyLimit bytes of the body. extractCursor reduces a
 * next-page link to its `after` value, so the agent sees only the cursor.
 */
#include "mcpcore/response.hpp"

#include "platform/http/url.hpp"

namespace ovmcp::mcpcore {
namespace {

std::string head(std::string_view method, std::string_view path, int status) {
  std::string out(method);
  out += ' ';
  out += path;
  out += " -> ";
  out += std::to_string(status);
  out += ": ";
  return out;
}

}  // namespace

Result<http::LimitedBody> readLimited(http::Body& body, std::size_t limit) { return http::ReadLimited(body, limit); }

mcp::CallToolResult handleResponse(std::string_view method, std::string_view path, http::Response& response) {
  // Only 2xx counts as success; a 1xx or 3xx that gets here becomes an error.
  if (response.status < 200 || response.status > 299) return errorResult(method, path, response);
  auto body = readLimited(*response.body, kSuccessBodyLimit);
  if (!body) return mcp::CallToolResult::Error("reading response failed: " + body.error().message());
  // An oversized success body yields an error with none of its text, not a truncated body.
  if (body->truncated) {
    return mcp::CallToolResult::Error(head(method, path, response.status) + "response body exceeded " +
                                      std::to_string(kSuccessBodyLimit) + " byte limit");
  }
  return mcp::CallToolResult::Text(std::move(body->data));
}

mcp::CallToolResult errorResult(std::string_view method, std::string_view path, http::Response& response) {
  auto body = readLimited(*response.body, kErrorBodyLimit);
  if (!body) return mcp::CallToolResult::Error("reading error response failed: " + body.error().message());
  std::string text = head(method, path, response.status) + body->data;
  // An error body is still shown when cut, followed by a note giving the limit.
  if (body->truncated) text += "\n[response body truncated after " + std::to_string(kErrorBodyLimit) + " bytes]";
  return mcp::CallToolResult::Error(std::move(text));
}

std::string extractCursor(std::string_view text) {
  // Text with neither "after=" nor "://" is taken to be a bare cursor and returned without
  // parsing.
  if (text.find("after=") == std::string_view::npos && text.find("://") == std::string_view::npos) {
    return std::string(text);
  }
  auto url = http::ParseURL(text);
  if (!url) return std::string(text);
  // An `after` that is missing or empty falls back to the whole text; a link whose query holds
  // after=abc gives "abc".
  if (auto after = http::QueryValue(url->rawQuery, "after"); after && !after->empty()) return std::move(*after);
  return std::string(text);
}

}  // namespace ovmcp::mcpcore
