#pragma once
// Whole-file reads and writes, file facts, directory creation.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/os_handle.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::sys {

// The kind of every error that says a path does not exist.
inline constexpr const char* kNotExist = "sys.not-exist";
// The kind of the error that says a file is no longer the version that was read.
inline constexpr const char* kChanged = "sys.changed";
// The kind of the error that says a lock stayed taken for the whole wait.
inline constexpr const char* kLocked = "sys.locked";
// The kind of the error that says a file holds more than a reader takes.
inline constexpr const char* kTooLarge = "sys.too-large";

struct FileInfo {
  unsigned mode = 0;  // permission bits (the low twelve bits of the mode)
  bool isDir = false;
  bool isRegular = false;
};

// The whole content of a regular file. Anything else (a device, a FIFO, a socket) is refused
// with "not a regular file", without waiting on it or reading it. Errors carry the reason only
// ("permission denied"); the caller names the path.
Result<std::string> ReadFile(const std::string& path);

// ReadFile for files that may be of any size: one larger than `limit` bytes is refused with
// "larger than N bytes" (kind kTooLarge) as soon as the read passes the limit, unread beyond.
Result<std::string> ReadFileLimited(const std::string& path, std::size_t limit);

// Facts about a path, following symbolic links. A missing path is an error of kind kNotExist.
Result<FileInfo> Stat(const std::string& path);

// Creates the directory and its missing ancestors with the given permission bits (less the
// umask). An existing directory is fine. Errors name the directory that could not be made.
Result<void> MkdirAll(const std::string& path, unsigned mode);

// One version of a file as read: its content and what tells it from a later version (the file
// itself, its size and its modification time).
struct FileVersion {
  bool exists = false;
  std::string content;
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
};

// The file at `path` as ReadFile reads it; a missing file is a version too (exists false).
Result<FileVersion> ReadFileVersion(const std::string& path);

// The path of the file that `path` names once every symbolic link in it is followed as the
// kernel follows it (a ".." after a link climbs from the link's target), with the folders'
// real names. The last component need not exist (a dangling link gives the path it points
// to); a missing folder is an error of kind kNotExist.
Result<std::string> ResolvePath(const std::string& path);

// Every path on the way to the file `path` names, for telling whether any of them lies in a
// given folder: the path as written made absolute, each symbolic link met while following it
// (where the link lies, in a folder whose own links are followed) and the path it resolves to.
// On Windows, where links are rare, each leading part of the path resolved stands for the
// links met.
Result<std::vector<std::string>> PathsOnTheWay(const std::string& path);

// An advisory lock that runs of this program take on one file, so that they edit it in turn.
// The system drops it when the process ends, however it ends. Releasing it removes the lock's
// own file.
class FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept = default;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();
  void Release();

 private:
  friend Result<FileLock> LockFile(const std::string& path, std::chrono::milliseconds wait);
#ifdef _WIN32
  Handle held_;  // opened to be deleted on close: closing it releases the lock and its file
#else
  Fd held_;
#endif
  std::string lockPath_;
};

// Takes the lock on the file `path` names (links followed), waiting at most `wait` for another
// process to release it (then an error of kind kLocked). Once it holds the lock, it removes the
// temporary files that WriteFileAtomic left for this file in runs that were killed. A missing
// folder is an error of kind kNotExist.
Result<FileLock> LockFile(const std::string& path, std::chrono::milliseconds wait);

// Replaces the file's content without ever leaving it half-written: the content goes to a new
// file in the same folder, is flushed to disk, and is then renamed over the old one, and the
// folder is flushed too. Symbolic links are followed as ResolvePath follows them, so the link
// survives and its final target is replaced. A target that exists but is not a regular file
// is refused ("not a regular file"). An existing file keeps its permission bits, its extended
// attributes and access control list and, where allowed, its owner, and a file that this user
// may not write is refused as an in-place write would be; a new file gets `mode` less the
// umask. With `expected`, the file must still be that version just before it is replaced
// (else an error of kind kChanged). On failure the old file is untouched and no temporary file
// stays behind.
Result<void> WriteFileAtomic(const std::string& path, std::string_view content, unsigned mode,
                             const FileVersion* expected = nullptr);

}  // namespace ovmcp::sys
