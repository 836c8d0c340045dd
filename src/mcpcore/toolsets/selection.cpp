/*
 * Turns a --toolsets and --tools selection into the routes a server offers, and lists the names
 * each flag accepts. CheckWrites rejects write tools named without --enable-writes. SelectRoutes
 * walks the catalogue once, drops write routes unless writes are on, and keeps the routes the
 * selection names.
 */
#include "mcpcore/toolsets/selection.hpp"

#include <algorithm>

#include "mcpcore/toolsets/toolsets.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::mcpcore::toolsets {

Result<void> CheckWrites(const Selection& selection, bool enableWrites) {
  if (enableWrites) return {};
  for (const auto& name : selection.tools) {
    // A name that is not in the catalogue passes this check. Only a known route that is not
    // read-only fails it, and the first such name ends the check.
    const auto route = std::ranges::find(Catalogue(), name, &Route::Name);
    if (route != Catalogue().end() && !route->ReadOnlyHint) {
      return Fail(Quote(name) + " in --tools is a write tool; add --enable-writes to expose it");
    }
  }
  return {};
}

std::vector<Route> SelectRoutes(const Selection& selection, bool enableWrites) {
  const bool everyToolset = std::ranges::find(selection.toolsets, kAll) != selection.toolsets.end();
  std::vector<Route> out;
  for (const auto& route : Catalogue()) {
    // Write routes are dropped before the selection is tested, so a named write tool is left out
    // silently when writes are off.
    if (!route.ReadOnlyHint && !enableWrites) continue;
    const bool chosen = selection.Empty() || everyToolset ||
                        std::ranges::find(selection.toolsets, route.Toolset) != selection.toolsets.end() ||
                        std::ranges::find(selection.tools, route.Name) != selection.tools.end();
    if (chosen) out.push_back(route);
  }
  return out;
}

std::vector<std::string> ToolsetCandidates() {
  std::vector<std::string> out{std::string(kAll) + "\tevery toolset"};
  for (const auto& t : Toolsets()) out.push_back(std::string(t.name) + "\t" + std::string(t.description));
  return out;
}

std::vector<std::string> ToolCandidates() {
  std::vector<std::string> out;
  for (const auto& route : Catalogue()) {
    out.push_back(route.Name + "\t" + route.Toolset + (route.ReadOnlyHint ? "" : ", writes"));
  }
  std::ranges::sort(out);
  return out;
}

}  // namespace ovmcp::mcpcore::toolsets
