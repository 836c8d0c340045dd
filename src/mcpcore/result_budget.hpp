#pragma once
// Results held to a size the agent can take (serve --max-result-tokens): the budget, the cut
// that makes any result fit it, and the notes that tell the agent what happened.
#include <cstddef>
#include <string>
#include <string_view>

#include "mcpcore/route.hpp"
#include "platform/mcp/server.hpp"

namespace ovmcp::mcpcore {

// A token is counted as four bytes of result text, as `ov-mcp toolsets` estimates.
inline constexpr std::size_t kBytesPerToken = 4;
inline constexpr std::size_t kMinResultTokens = 500;
inline constexpr std::size_t kMaxResultTokens = 1000000;

// The most tokens a tool result may take, all its text items together; zero: no limit.
struct ResultBudget {
  std::size_t tokens = 0;

  std::size_t bytes() const { return tokens * kBytesPerToken; }
  explicit operator bool() const { return tokens > 0; }
};

// What the agent can ask for to get less from the route: fewer members, fewer records, smaller
// pages. One sentence.
std::string whatHelps(const Route& route);

// The result with each invalid UTF-8 byte as U+FFFD, as it is written, when that fits the
// budget; otherwise its text cut at a character boundary, and a note (after any note it had)
// that says it was truncated, from how many bytes, and what helps with the route.
mcp::CallToolResult cutToBudget(mcp::CallToolResult result, const ResultBudget& budget, const Route& route);

// The note of a page fitted by asking again with `pageSize` records, after the first reply of
// `firstBytes` bytes was too large.
std::string fittedPageNote(const Route& route, std::size_t pageSize, std::size_t firstBytes,
                           const ResultBudget& budget);

// The note of a page asked for with the page size remembered from an earlier fitted page.
std::string rememberedPageNote(const Route& route, std::size_t pageSize);

// The note of a smaller page that came back still over the budget (`secondBytes` long).
std::string stillTooLargeNote(const Route& route, std::size_t pageSize, std::size_t firstBytes, std::size_t secondBytes,
                              const ResultBudget& budget);

// The note of an error result that answered the request for the smaller page.
std::string smallerPageFailedNote(const Route& route, std::size_t pageSize, std::size_t firstBytes,
                                  const ResultBudget& budget);

}  // namespace ovmcp::mcpcore
