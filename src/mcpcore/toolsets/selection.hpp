#pragma once
// Choosing the tools a server offers: the names given to --toolsets and --tools (read and
// checked as list flags by the command line), the rule they add, and the routes they select.
#include <string>
#include <vector>

#include "mcpcore/route.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::mcpcore::toolsets {

struct Selection {
  std::vector<std::string> toolsets;  // toolset names, or "all"
  std::vector<std::string> tools;     // tool names as in tools/list

  bool Empty() const { return toolsets.empty() && tools.empty(); }
};

// A write tool named in --tools needs --enable-writes:
//   "AssetsDelete" in --tools is a write tool; add --enable-writes to expose it
Result<void> CheckWrites(const Selection& selection, bool enableWrites);

// The routes a server offers, in catalogue order: the read routes, then with enableWrites the
// write routes. A selection that is not empty keeps the tools of its toolsets and its tools.
std::vector<Route> SelectRoutes(const Selection& selection, bool enableWrites);

// The candidates of the two flags: "all" and every toolset, and every tool (sorted), each with
// a tab and a short description.
std::vector<std::string> ToolsetCandidates();
std::vector<std::string> ToolCandidates();

}  // namespace ovmcp::mcpcore::toolsets
