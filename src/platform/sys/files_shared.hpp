#pragma once
// Private to src/platform/sys: what the file code of one system (files_read_*, files_lock_*,
// files_replace_*) shares, and the steps that files.cpp builds the system-free parts from.
#include <cstddef>
#include <string>
#include <utility>

#include "platform/sys/files.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::sys {

// The file's content and version; a missing file is an error of kind kNotExist, one of more than
// `limit` bytes an error of kind kTooLarge, read no further.
Result<FileVersion> readVersion(const std::string& path, std::size_t limit = std::string::npos);

inline Error tooLarge(std::size_t limit) { return Error("larger than " + std::to_string(limit) + " bytes", kTooLarge); }

// Makes one folder whose parent exists; the error is the system's reason alone.
Result<void> makeDir(const std::string& dir, unsigned mode);

// Whether two reads saw the same version of a file.
bool sameVersion(const FileVersion& a, const FileVersion& b);

// The folder part and the last component of a path, as written (no cleaning: "a/link/.." is
// not "a" when "a/link" is a link).
std::pair<std::string, std::string> splitLast(const std::string& path);

// The path of `name` in the folder `dir`.
std::string joinDir(const std::string& dir, const std::string& name);

#ifdef _WIN32
// The file that a path finally names, symbolic links and junctions followed; the path itself
// when it names nothing yet.
std::string finalPath(const std::string& path);
#endif

// Only regular files are read or replaced: a device, a FIFO or a socket under a config's name
// (often a link to /dev/null that switches a config off) is left alone.
inline Error notRegular() { return Error("not a regular file"); }

}  // namespace ovmcp::sys
