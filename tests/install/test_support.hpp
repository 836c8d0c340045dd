#pragma once
// Files and process settings for the installer tests: the shared helpers, plus permission bits.
// Windows keeps one permission, the read-only attribute: there a mode reads back as 0444
// (read-only) or 0666, and `kept(mode)` is what a file written with `mode` reads back as.
#include "install/patch.hpp"
#include "platform/json/json.hpp"
#include "platform/jsonc/jsonc.hpp"
#include "support/scoped.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace ovmcp::testsupport {

#ifdef _WIN32

inline unsigned kept(unsigned mode) { return (mode & 0200) != 0 ? 0666 : 0444; }

inline void writeFile(const std::string& path, const std::string& content, unsigned mode) {
  writeFile(path, content);
  if ((mode & 0200) == 0) SetFileAttributesW(fs::path(path).c_str(), FILE_ATTRIBUTE_READONLY);
}

inline unsigned modeOf(const std::string& path) {
  const DWORD attrs = GetFileAttributesW(fs::path(path).c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
}

// Windows has no umask: new files are writable unless asked otherwise.
class ScopedUmask {
 public:
  explicit ScopedUmask(unsigned) {}
};

#else

inline unsigned kept(unsigned mode) { return mode; }

inline void writeFile(const std::string& path, const std::string& content, unsigned mode) {
  writeFile(path, content);
  ::chmod(path.c_str(), mode);
}

inline unsigned modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

#endif

// The server entry as stored in the file: the container member, then the server member, as
// plain JSON (or a text saying what is missing).
inline json::Value storedEntry(const std::string& path, const std::string& container,
                               const std::string& name = "varnetis") {
  auto doc = jsonc::Parse(readFile(path));
  if (!doc) return "parse error: " + doc.error().message();
  jsonc::Member* c = doc->Find(container);
  if (c == nullptr) return "no container";
  jsonc::Member* entry = c->value.Find(name);
  if (entry == nullptr) return "no entry";
  jsonc::Value bare = entry->value;
  bare.before.clear();
  bare.after.clear();
  auto plain = json::Parse(jsonc::Serialize(bare));
  if (!plain) return "not plain JSON";
  return *plain;
}

}  // namespace ovmcp::testsupport
