/*
 * Measures what each toolset costs in the tools/list reply. It registers the full catalogue on a
 * throwaway server, reads back each tool's listing entry and adds that entry's size to its
 * toolset's totals. Tools without the read-only hint count only toward allBytes, and the others
 * count toward both totals. A registration failure is returned as the error.
 */
#include "mcpcore/toolsets/sizes.hpp"

#include <algorithm>

#include "mcpcore/register.hpp"
#include "mcpcore/toolsets/toolsets.hpp"

namespace ovmcp::mcpcore::toolsets {

Result<std::vector<ToolsetSize>> ToolsetSizes() {
  // The whole catalogue registered as serve registers it; listing never calls the provider.
  auto server = NewServer("");
  const AuthProvider provider = [](const Context&) -> Result<CallTarget> { return Fail("not for calls"); };
  if (auto ok = Register(server.get(), provider, Catalogue()); !ok) return Fail(ok.error());

  std::vector<ToolsetSize> out;
  for (const auto& t : Toolsets()) out.push_back({t.name, t.description, {}, 0, 0});
  for (const auto& route : Catalogue()) {
    const auto set = std::ranges::find(out, std::string_view(route.Toolset), &ToolsetSize::name);
    // A route whose toolset is not in Toolsets() is left out of every total.
    if (set == out.end()) continue;
    ToolSize size{route.Name, !route.ReadOnlyHint, 0};
    size.bytes = server->Listing(size.name).size() + 1;
    set->allBytes += size.bytes;
    if (!size.writes) set->readBytes += size.bytes;
    set->tools.push_back(std::move(size));
  }
  for (auto& set : out) std::ranges::sort(set.tools, {}, &ToolSize::name);
  return out;
}

}  // namespace ovmcp::mcpcore::toolsets
