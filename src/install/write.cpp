#include "install/write.hpp"

#include <ostream>

#include "install/patch.hpp"
#include "platform/sys/files.hpp"
#include "platform/sys/path.hpp"

namespace ovmcp::install {
namespace {

bool blank(std::string_view s) { return s.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos; }

}  // namespace

Result<std::string> renderConfig(const std::string& path, std::string_view containerKey, const json::Value& entry,
                                 std::string_view serverName) {
  auto content = sys::ReadFile(path);
  if (!content && !content.error().Is(sys::kNotExist)) return Wrap("read " + path + ": ", content.error());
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

Result<unsigned> fileModeForWrite(const std::string& path, unsigned defaultMode) {
  auto info = sys::Stat(path);
  if (info) return info->mode & 0777u;
  if (info.error().Is(sys::kNotExist)) return defaultMode;
  return Wrap("stat " + path + ": ", info.error());
}

Result<void> writeBytes(const std::string& path, std::string_view content, unsigned defaultMode) {
  if (auto made = sys::MkdirAll(sys::path::Dir(path), 0755); !made) {
    return Wrap("create parent directory for " + path + ": ", made.error());
  }
  auto mode = fileModeForWrite(path, defaultMode);
  if (!mode) return Fail(mode.error());
  if (auto written = sys::WriteFileAtomic(path, content, *mode); !written) {
    return Wrap("write " + path + ": ", written.error());
  }
  return {};
}

Result<void> writeServerEntry(const std::string& path, std::string_view containerKey, const json::Value& entry,
                              unsigned defaultMode, std::string_view serverName, std::ostream& out,
                              std::string_view doneMessage) {
  auto content = renderConfig(path, containerKey, entry, serverName);
  if (!content) return Fail(content.error());
  if (auto written = writeBytes(path, *content, defaultMode); !written) return written;
  out << doneMessage;
  out.flush();
  return {};
}

}  // namespace ovmcp::install
