// Cutting what the wire readers receive into lines, however the reads split it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mcp/wire.hpp"

namespace ovmcp::mcp {
namespace {

// Appends each chunk in turn, taking every line that is complete after it.
std::vector<std::string> linesOf(const std::vector<std::string>& chunks) {
  LineBuffer buffer;
  std::vector<std::string> lines;
  for (const auto& chunk : chunks) {
    buffer.Append(chunk.data(), chunk.size());
    while (auto line = buffer.TakeLine()) lines.push_back(*line);
  }
  return lines;
}

TEST(LineBuffer, GivesEachLineWholeWithItsNewlineHoweverTheReadsSplitIt) {
  const struct {
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
  } cases[] = {
      {{"a\n"}, {"a\n"}},
      {{"a\nbb\n\nc"}, {"a\n", "bb\n", "\n"}},
      {{"ab", "c", "\nd", "e\n"}, {"abc\n", "de\n"}},
      {{"", "x", "", "\n"}, {"x\n"}},
      {{"no newline yet"}, {}},
      {{"\r\n", "a\r", "\n"}, {"\r\n", "a\r\n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(linesOf(c.chunks), c.lines) << ::testing::PrintToString(c.chunks);
}

}  // namespace
}  // namespace ovmcp::mcp
