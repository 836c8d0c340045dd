#pragma once
// Reading and writing the catalogue snapshots under tests/golden/, and the two JSON layouts
// they involve, done on the text itself so that string contents and escapes stay byte for byte.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mcpcore/route.hpp"

namespace ovmcp::golden {

std::filesystem::path GoldenDir();

// True when OVMCP_UPDATE_GOLDEN=1: every snapshot is rewritten instead of compared.
bool UpdateGoldenRequested();

// How to rewrite the snapshots after an intended change; failing comparisons print it.
inline constexpr const char* kRefreshHint =
    "\nIf the change is intended, refresh the snapshots and review the diff:\n"
    "  OVMCP_UPDATE_GOLDEN=1 ctest --test-dir build -R 'CatalogueSnapshot|ToolsList'\n"
    "  git diff tests/golden\n";

// A snapshot file's text: compact JSON laid out by IndentJson, with a final line break.
std::string SnapshotText(std::string_view compact);

std::optional<std::string> ReadFile(const std::filesystem::path& path);
bool WriteFile(const std::filesystem::path& path, std::string_view text);

// JSON text with all whitespace between tokens removed.
std::string CompactJson(std::string_view text);

// Compact JSON text laid out with two-space indentation: one member or element per line,
// "{}" and "[]" for empty ones, a blank after each colon, no final line break.
std::string IndentJson(std::string_view compact);

// The text of the value of member `key` of the outermost object of compact JSON text, or
// nothing when the object has no such member.
std::optional<std::string_view> MemberText(std::string_view compactObject, std::string_view key);

// A tool's object in the tool list, as compact JSON with keys in byte order: annotations from
// the route, the schema compacted with its escapes as they are.
std::string ListedTool(const mcp::Tool& tool, const mcpcore::Route& route);

// A route table as stored: one row of JSON per line, members in field order.
std::string RouteTableText(const std::vector<mcpcore::Route>& routes);

// The read routes followed by the write routes, as served with writes enabled.
std::vector<mcpcore::Route> AllRoutes();

}  // namespace ovmcp::golden
