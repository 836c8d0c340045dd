#include "install/write.hpp"

#include <ostream>
#include <string>

#include "install/patch.hpp"
#include "platform/sys/files.hpp"
#include "platform/sys/path.hpp"

namespace ovmcp::install {
namespace {

bool blank(std::string_view s) { return s.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos; }

// The new content for the content of a config (nothing: the file is missing).
Result<std::string> renderContent(const std::string& path, const std::optional<std::string>& content,
                                  std::string_view containerKey, const json::Value& entry,
                                  std::string_view serverName) {
  if (!content || blank(*content)) {
    json::Value doc = json::Value::object();
    doc[std::string(containerKey)][std::string(serverName)] = entry;
    auto text = json::Encode(doc, {.indent = "  "});
    if (!text) return Wrap("encode " + path + ": ", text.error());
    return *text + "\n";
  }
  auto patched = patchServerEntry(*content, containerKey, serverName, entry);
  if (!patched) return Wrap("update " + path + ": ", patched.error());
  return patched;
}

std::string waited(std::chrono::milliseconds wait) {
  const auto ms = wait.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + "s" : std::to_string(ms) + "ms";
}

}  // namespace

Result<bool> editFile(const std::string& path, unsigned defaultMode, const Edit& edit, std::ostream& err,
                      std::chrono::milliseconds lockWait) {
  std::optional<sys::FileLock> lock;
  std::optional<Error> unlockable;  // why the lock could not be taken
  // Taken before the first read where the folder exists already; else once it is made.
  auto takeLock = [&]() -> Result<void> {
    auto taken = sys::LockFile(path, lockWait);
    if (taken) {
      lock = std::move(*taken);
      return {};
    }
    if (taken.error().Is(sys::kLocked)) {
      return Fail("lock " + path + ": another ov-mcp run is still editing it (waited " + waited(lockWait) + ")");
    }
    unlockable = taken.error();
    return {};
  };
  if (auto taken = takeLock(); !taken) return Fail(taken.error());
  constexpr int kAttempts = 5;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    auto version = sys::ReadFileVersion(path);
    if (!version) return Wrap("read " + path + ": ", version.error());
    auto edited = edit(version->exists ? std::optional<std::string>(version->content) : std::nullopt);
    if (!edited) return Fail(edited.error());
    if (!*edited) return false;
    if (auto made = sys::MkdirAll(sys::path::Dir(path), 0755); !made) {
      return Wrap("create parent directory for " + path + ": ", made.error());
    }
    if (!lock) {
      if (auto taken = takeLock(); !taken) return Fail(taken.error());
      if (lock) continue;  // read again, now in turn
    }
    // Without a lock (a read-only folder, a file system without locks) the write may still
    // work; when it does, the user learns that runs did not take turns. When it does not, its
    // error says what is wrong, alone.
    auto written = sys::WriteFileAtomic(path, **edited, defaultMode, &*version);
    if (written && !lock) {
      err << "warning: cannot lock " << path << " (" << unlockable->message() << "); editing it without the lock\n";
      err.flush();
    }
    if (written) return true;
    if (!written.error().Is(sys::kChanged)) return Wrap("write " + path + ": ", written.error());
  }
  return Fail("write " + path + ": another program kept changing it while it was being edited; try again");
}

Result<void> writeServerEntry(const std::string& path, std::string_view containerKey, const json::Value& entry,
                              unsigned defaultMode, std::string_view serverName, std::ostream& out, std::ostream& err,
                              std::string_view doneMessage) {
  auto written = editFile(
      path, defaultMode,
      [&](const std::optional<std::string>& content) -> Result<std::optional<std::string>> {
        auto rendered = renderContent(path, content, containerKey, entry, serverName);
        if (!rendered) return Fail(rendered.error());
        return std::optional<std::string>(std::move(*rendered));
      },
      err);
  if (!written) return Fail(written.error());
  out << doneMessage;
  out.flush();
  return {};
}

}  // namespace ovmcp::install
