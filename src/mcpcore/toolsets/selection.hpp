#pragma once
// Choosing the tools a server offers: the values of --toolsets and --tools, checked against the
// catalogue, and the routes they select.
#include <string>
#include <vector>

#include "mcpcore/route.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::mcpcore::toolsets {

struct Selection {
  // Trimmed, in the order first given, without empty entries or duplicates.
  std::vector<std::string> toolsets;  // toolset names, or "all"
  std::vector<std::string> tools;     // tool names as in tools/list

  bool Empty() const { return toolsets.empty() && tools.empty(); }
};

// Reads every value of --toolsets and of --tools (names separated by commas; each flag may be
// given more than once). Errors, each naming the bad word and the valid names:
//   --toolsets "" names no toolset; valid toolsets: all, applications, ...   (also ",", " ")
//   unknown toolset "peple" in --toolsets; valid toolsets: ...  (+ "Did you mean this?")
//   unknown tool "AssetList" in --tools; valid tools: ...       (+ "Did you mean this?")
//   "AssetsDelete" in --tools is a write tool; add --enable-writes to expose it
Result<Selection> ParseSelection(const std::vector<std::string>& toolsetValues,
                                 const std::vector<std::string>& toolValues, bool enableWrites);

// The routes a server offers, in catalogue order: the read routes, then with enableWrites the
// write routes. A selection that is not empty keeps the tools of its toolsets and its tools.
std::vector<Route> SelectRoutes(const Selection& selection, bool enableWrites);

// Names as one flag value: "a,b".
std::string JoinNames(const std::vector<std::string>& names);

// The completion candidates: "all" and every toolset, and every tool, each with a tab and a
// short description.
std::vector<std::string> ToolsetCandidates();
std::vector<std::string> ToolCandidates();

}  // namespace ovmcp::mcpcore::toolsets
