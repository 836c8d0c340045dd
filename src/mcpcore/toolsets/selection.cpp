#include "mcpcore/toolsets/selection.hpp"

#include <algorithm>
#include <set>
#include <string_view>

#include "mcpcore/toolsets/toolsets.hpp"
#include "platform/cli/suggest.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::mcpcore::toolsets {
namespace {

std::string_view trim(std::string_view s) {
  constexpr std::string_view kBlank = " \t\r\n";
  const auto first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

std::string joinWith(const std::vector<std::string>& names, std::string_view separator) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += separator;
    out += n;
  }
  return out;
}

std::vector<std::string> toolsetNames() {
  std::vector<std::string> names{std::string(kAll)};
  for (const auto& t : Toolsets()) names.emplace_back(t.name);
  return names;
}

std::vector<std::string> toolNames() {
  std::vector<std::string> names;
  for (const auto& route : Catalogue()) names.push_back(route.NewTool().name);
  std::ranges::sort(names);
  return names;
}

const Route* findTool(std::string_view name) {
  for (const auto& route : Catalogue()) {
    if (route.NewTool().name == name) return &route;
  }
  return nullptr;
}

// One kind of name: what the flag is called, what its names are, and how a name is checked.
struct NameKind {
  std::string_view flag;  // "--toolsets"
  std::string_view noun;  // "toolset"
  std::vector<std::string> valid;
};

Error unknownName(const NameKind& kind, std::string_view name) {
  return Error("unknown " + std::string(kind.noun) + " " + Quote(name) + " in " + std::string(kind.flag) + "; valid " +
               std::string(kind.noun) + "s: " + joinWith(kind.valid, ", ") +
               cli::DidYouMean(cli::Suggestions(kind.valid, name)));
}

// Adds the names of each value to `out` (trimmed, without empties or duplicates); a value
// that names nothing, or a name that is not valid, is an error.
Result<void> readNames(const NameKind& kind, const std::vector<std::string>& values, std::vector<std::string>& out) {
  for (const auto& value : values) {
    bool named = false;
    for (std::size_t at = 0; at <= value.size();) {
      const auto comma = std::min(value.find(',', at), value.size());
      const std::string_view name = trim(std::string_view(value).substr(at, comma - at));
      at = comma + 1;
      if (name.empty()) continue;
      named = true;
      if (std::ranges::find(kind.valid, name) == kind.valid.end()) return Fail(unknownName(kind, name));
      if (std::ranges::find(out, name) == out.end()) out.emplace_back(name);
    }
    if (!named) {
      return Fail(std::string(kind.flag) + " " + Quote(value) + " names no " + std::string(kind.noun) + "; valid " +
                  std::string(kind.noun) + "s: " + joinWith(kind.valid, ", "));
    }
  }
  return {};
}

}  // namespace

Result<Selection> ParseSelection(const std::vector<std::string>& toolsetValues,
                                 const std::vector<std::string>& toolValues, bool enableWrites) {
  Selection s;
  if (auto ok = readNames({"--toolsets", "toolset", toolsetNames()}, toolsetValues, s.toolsets); !ok)
    return Fail(ok.error());
  if (auto ok = readNames({"--tools", "tool", toolNames()}, toolValues, s.tools); !ok) return Fail(ok.error());
  if (!enableWrites) {
    for (const auto& name : s.tools) {
      const Route* route = findTool(name);
      if (route != nullptr && Writes(*route)) {
        return Fail(Quote(name) + " in --tools is a write tool; add --enable-writes to expose it");
      }
    }
  }
  return s;
}

std::vector<Route> SelectRoutes(const Selection& selection, bool enableWrites) {
  const bool everyToolset = std::ranges::find(selection.toolsets, kAll) != selection.toolsets.end();
  std::vector<Route> out;
  for (const auto& route : Catalogue()) {
    if (Writes(route) && !enableWrites) continue;
    const bool chosen = selection.Empty() || everyToolset ||
                        std::ranges::find(selection.toolsets, route.Toolset) != selection.toolsets.end() ||
                        std::ranges::find(selection.tools, route.NewTool().name) != selection.tools.end();
    if (chosen) out.push_back(route);
  }
  return out;
}

std::string JoinNames(const std::vector<std::string>& names) { return joinWith(names, ","); }

std::vector<std::string> ToolsetCandidates() {
  std::vector<std::string> out{std::string(kAll) + "\tevery toolset"};
  for (const auto& t : Toolsets()) out.push_back(std::string(t.name) + "\t" + std::string(t.description));
  return out;
}

std::vector<std::string> ToolCandidates() {
  std::vector<std::string> out;
  for (const auto& route : Catalogue()) {
    out.push_back(route.NewTool().name + "\t" + route.Toolset + (Writes(route) ? ", writes" : ""));
  }
  std::ranges::sort(out);
  return out;
}

}  // namespace ovmcp::mcpcore::toolsets
