#pragma once
// Whole-file reads and writes, file facts, directory creation.
#include <string>
#include <string_view>

#include "platform/text/error.hpp"

namespace ovmcp::sys {

// The kind of every error that says a path does not exist.
inline constexpr const char* kNotExist = "sys.not-exist";

struct FileInfo {
  unsigned mode = 0;  // permission bits (the low twelve bits of the mode)
  bool isDir = false;
  bool isRegular = false;
};

// The whole content of a regular file. Anything else (a device, a FIFO, a socket) is refused
// with "not a regular file", without waiting on it or reading it. Errors carry the reason only
// ("permission denied"); the caller names the path.
Result<std::string> ReadFile(const std::string& path);

// Facts about a path, following symbolic links. A missing path is an error of kind kNotExist.
Result<FileInfo> Stat(const std::string& path);

// Creates the directory and its missing ancestors with the given permission bits (less the
// umask). An existing directory is fine. Errors name the directory that could not be made.
Result<void> MkdirAll(const std::string& path, unsigned mode);

// Replaces the file's content without ever leaving it half-written: the content goes to a new
// file in the same directory, which is then renamed over the old one. A symbolic link is
// written through (its final target is replaced, so the link survives), relative targets
// resolved as the kernel resolves them. A target that exists but is not a regular file is
// refused ("not a regular file"). An existing file keeps its permission bits and, where
// allowed, its owner, and a file that this user may not write is refused as an in-place write
// would be; a new file gets `mode` less the umask. On failure the old file is untouched and no
// temporary file stays behind.
Result<void> WriteFileAtomic(const std::string& path, std::string_view content, unsigned mode);

}  // namespace ovmcp::sys
