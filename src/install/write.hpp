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

// Given the file's content (nothing: it is missing), the new content, or nothing to leave the
// file as it is.
using Edit = std::function<Result<std::optional<std::string>>(const std::optional<std::string>& content)>;

// How long a run waits for another run of this program to finish editing the same file.
inline constexpr std::chrono::seconds kLockWait{5};

// Edits one file safely among other writers: runs of this program take turns on it (a lock
// that the system drops when a run dies), and the file is replaced only if it is still what was
// read; if another program wrote it meanwhile, it is read and edited again. The parent folders
// are made as needed; a new file gets `defaultMode`, an existing one keeps its own. When the
// lock cannot be taken for another reason than a run holding it, the edit goes on without it
// and says so in one line on `err`. Errors name `path`. True when the file was written.
Result<bool> editFile(const std::string& path, unsigned defaultMode, const Edit& edit, std::ostream& err,
                      std::chrono::milliseconds lockWait = kLockWait);

// Puts the entry under the container key and server name (a missing or blank file becomes a
// fresh indented document, an existing one is patched) through editFile, then writes
// `doneMessage` on `out`.
Result<void> writeServerEntry(const std::string& path, std::string_view containerKey, const json::Value& entry,
                              unsigned defaultMode, std::string_view serverName, std::ostream& out, std::ostream& err,
                              std::string_view doneMessage);

}  // namespace ovmcp::install
