#pragma once
// Reading, patching and writing an agent's config file.
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/json/json.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::install {

// The new content of the file at `path`: a fresh indented document when the file is missing
// or blank, else the existing text patched.
Result<std::string> renderConfig(const std::string& path, std::string_view containerKey, const json::Value& entry,
                                 std::string_view serverName);

// The permission bits to write with: the existing file's, else `defaultMode`.
Result<unsigned> fileModeForWrite(const std::string& path, unsigned defaultMode);

// Creates the parent directories and replaces the file's content safely (temporary file and
// rename; links written through; an existing file keeps its mode).
Result<void> writeBytes(const std::string& path, std::string_view content, unsigned defaultMode);

// renderConfig, writeBytes, then `doneMessage` on `out`.
Result<void> writeServerEntry(const std::string& path, std::string_view containerKey, const json::Value& entry,
                              unsigned defaultMode, std::string_view serverName, std::ostream& out,
                              std::string_view doneMessage);

}  // namespace ovmcp::install
