#pragma once
// Reading, patching and writing an agent's config file.
#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::install {

// The new content of the file at `path`: a fresh indented document when the file is missing
// or blank, else the existing text patched.
Result<std::string> renderConfig(const std::string& path, std::string_view containerKey, const json::Value& entry,
                                 std::string_view serverName);

// The new content for the content of a config (nothing: the file is missing), as renderConfig
// makes it.
Result<std::string> renderContent(const std::string& path, const std::optional<std::string>& content,
                                  std::string_view containerKey, const json::Value& entry, std::string_view serverName);

// The permission bits to write with: the existing file's, else `defaultMode`.
Result<unsigned> fileModeForWrite(const std::string& path, unsigned defaultMode);

// Creates the parent directories and replaces the file's content safely (temporary file and
// rename; links written through; an existing file keeps its mode).
Result<void> writeBytes(const std::string& path, std::string_view content, unsigned defaultMode);

// Given the file's content (nothing: it is missing), the new content, or nothing to leave the
// file as it is.
using Edit = std::function<Result<std::optional<std::string>>(const std::optional<std::string>& content)>;

// How long a run waits for another run of this program to finish editing the same file.
inline constexpr std::chrono::seconds kLockWait{5};

// Edits one file safely among other writers: runs of this program take turns on it (a lock
// that the system drops when a run dies), and the file is replaced only if it is still what was
// read; if another program wrote it meanwhile, it is read and edited again. Errors name `path`.
// True when the file was written.
Result<bool> editFile(const std::string& path, unsigned defaultMode, const Edit& edit,
                      std::chrono::milliseconds lockWait = kLockWait);

// renderConfig, writeBytes (through editFile), then `doneMessage` on `out`.
Result<void> writeServerEntry(const std::string& path, std::string_view containerKey, const json::Value& entry,
                              unsigned defaultMode, std::string_view serverName, std::ostream& out,
                              std::string_view doneMessage);

}  // namespace ovmcp::install
