#pragma once
// The manifest of the one-click bundle (.mcpb) that Claude Desktop installs: the program
// beside a manifest.json that says how to start `serve`, which settings to ask the user for and
// which tools it offers. The build asks the built program for it through the hidden command
// `__mcpb-manifest`, so that the tool list always matches the catalogue.
#include <string_view>

#include "platform/json/json.hpp"

namespace ovmcp::commands {

inline constexpr std::string_view kBundleManifestCommand = "__mcpb-manifest";

// The manifest of this build's bundle, which holds the program at its root as "ov-mcp.exe" on
// Windows and "ov-mcp" elsewhere, for this system's desktop app only.
json::Value BundleManifest();

}  // namespace ovmcp::commands
