#pragma once
// What each toolset adds to an agent's context: the bytes its tools take in the tools/list
// reply, measured on the entries the server really sends.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/error.hpp"

namespace ovmcp::mcpcore::toolsets {

struct ToolSize {
  std::string name;
  bool writes = false;
  // The tool's object in the tools/list reply and the comma that separates it from the next.
  std::size_t bytes = 0;
};

struct ToolsetSize {
  std::string_view name;
  std::string_view description;
  std::vector<ToolSize> tools;  // in tools/list order (by name)
  std::size_t readBytes = 0;    // the read tools
  std::size_t allBytes = 0;     // the read and the write tools
};

// Every toolset, in name order.
Result<std::vector<ToolsetSize>> ToolsetSizes();

// An estimate of the tokens a text of `bytes` bytes costs a model: about four bytes a token.
inline std::size_t Tokens(std::size_t bytes) { return bytes / 4; }

}  // namespace ovmcp::mcpcore::toolsets
