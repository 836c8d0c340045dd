// The parts of file handling that are the same on every system.
#include <utility>

#include "platform/sys/files.hpp"
#include "platform/sys/files_shared.hpp"
#include "platform/sys/path.hpp"

namespace ovmcp::sys {

Result<std::string> ReadFile(const std::string& path) {
  // readVersion also gathers the file's identity facts; only the content is kept.
  auto v = readVersion(path);
  if (!v) return Fail(v.error());
  return std::move(v->content);
}

Result<std::string> ReadFileLimited(const std::string& path, std::size_t limit) {
  auto v = readVersion(path, limit);
  if (!v) return Fail(v.error());
  return std::move(v->content);
}

Result<FileVersion> ReadFileVersion(const std::string& path) {
  auto v = readVersion(path);
  // Only a missing file becomes the empty version (exists false); every other error is passed on.
  if (!v && v.error().Is(kNotExist)) return FileVersion{};
  return v;
}

bool sameVersion(const FileVersion& a, const FileVersion& b) {
  if (a.exists != b.exists) return false;
  // Two missing files match whatever their other fields hold; existing ones must agree on
  // identity, size, time and content.
  if (!a.exists) return true;
  return a.device == b.device && a.file == b.file && a.size == b.size && a.modified == b.modified &&
         a.content == b.content;
}

Result<void> MkdirAll(const std::string& path, unsigned mode) {
  const std::string dir = path::Clean(path);
  if (auto info = Stat(dir)) {
    if (info->isDir) return {};
    return Fail("mkdir " + dir + ": not a directory");
  }
  const std::string parent = path::Dir(dir);
  // The climb stops once path::Dir returns its argument unchanged.
  if (parent != dir) {
    if (auto made = MkdirAll(parent, mode); !made) return made;
  }
  if (auto made = makeDir(dir, mode); !made) {
    // Someone else may have made it meanwhile.
    if (auto info = Stat(dir); info && info->isDir) return {};
    return Fail(Error("mkdir " + dir + ": " + made.error().message(), made.error()));
  }
  return {};
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // The lock already held is released first, so taking over the other's does not leak it.
    Release();
    held_ = std::move(other.held_);
    lockPath_ = std::move(other.lockPath_);
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

}  // namespace ovmcp::sys
