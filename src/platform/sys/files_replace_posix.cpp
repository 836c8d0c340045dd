// Replacing a file's content safely (POSIX): a new file beside it, flushed, renamed over it.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __APPLE__
#include <copyfile.h>
#else
#include <sys/xattr.h>
#endif

#include <cerrno>

#include "platform/sys/files.hpp"
#include "platform/sys/files_shared.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/os_handle.hpp"
#include "platform/sys/temp_name.hpp"

namespace ovmcp::sys {
namespace {

Result<void> writeAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(ErrnoError(errno));
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// The extended attributes and access control list of the file at `from` onto the open file
// `to`, as an editor's safe save keeps them. Attributes that only the system or a privileged
// process may set (SELinux labels, trusted.*) are left to the system.
Result<void> copyAttributes(const std::string& from, int to) {
#ifdef __APPLE__
  Fd src(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!src.valid()) return Fail(ErrnoError(errno));
  if (::fcopyfile(src.get(), to, nullptr, COPYFILE_ACL | COPYFILE_XATTR) != 0) return Fail(ErrnoError(errno));
  return {};
#else
  ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
  if (size < 0) {
    if (errno == ENOTSUP) return {};
    return Fail(ErrnoError(errno));
  }
  std::string names(static_cast<std::size_t>(size), '\0');
  size = ::listxattr(from.c_str(), names.data(), names.size());
  if (size < 0) return Fail(ErrnoError(errno));
  names.resize(static_cast<std::size_t>(size));
  for (std::size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name.empty()) continue;
    const bool privileged = name.starts_with("security.") || name.starts_with("trusted.");
    ssize_t n = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
    if (n < 0) {
      if (errno == ENODATA || privileged) continue;
      return Fail(Error("extended attribute " + name + ": " + ErrnoError(errno).message()));
    }
    std::string value(static_cast<std::size_t>(n), '\0');
    n = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
    if (n < 0) {
      if (errno == ENODATA || privileged) continue;
      return Fail(Error("extended attribute " + name + ": " + ErrnoError(errno).message()));
    }
    value.resize(static_cast<std::size_t>(n));
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0 && !privileged) {
      return Fail(Error("extended attribute " + name + ": " + ErrnoError(errno).message()));
    }
  }
  return {};
#endif
}

// Flushes a folder's entries (a rename in it) to disk. Some file systems cannot; the rename
// has happened either way.
void syncDir(const std::string& dir) {
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.valid()) (void)::fsync(d.get());
}

}  // namespace

Result<void> WriteFileAtomic(const std::string& path, std::string_view content, unsigned mode,
                             const FileVersion* expected) {
  auto target = ResolvePath(path);
  if (!target) return Fail(target.error());

  struct stat old {};
  const bool exists = ::stat(target->c_str(), &old) == 0;
  if (exists) {
    if (S_ISDIR(old.st_mode)) return Fail(ErrnoError(EISDIR));
    if (!S_ISREG(old.st_mode)) return Fail(notRegular());
    if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return Fail(ErrnoError(errno));
  }

  const auto [dir, base] = splitLast(*target);
  std::string temp;
  Fd fd;
  for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
    temp = joinDir(dir, TempName(base));
    // A new file is made with the requested bits so that the umask applies as usual.
    fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : static_cast<mode_t>(mode)));
    if (!fd.valid() && errno != EEXIST) return Fail(ErrnoError(errno));
  }
  if (!fd.valid()) return Fail(ErrnoError(EEXIST));

  auto fail = [&](Error e) -> Result<void> {
    ::unlink(temp.c_str());
    return Fail(std::move(e));
  };
  if (auto written = writeAll(fd.get(), content); !written) return fail(written.error());
  if (exists) {
    // Owner first: changing it may clear set-id bits that the chmod then restores.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      (void)::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    if (auto copied = copyAttributes(*target, fd.get()); !copied) return fail(copied.error());
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) return fail(ErrnoError(errno));
  }
  // On disk before it takes the name, so that a crash leaves the old file or the new one.
  if (::fsync(fd.get()) != 0) return fail(ErrnoError(errno));
  if (fd.close() != 0) return fail(ErrnoError(errno));
  if (expected != nullptr) {
    // Last look: another program may have written the file since it was read.
    auto now = ReadFileVersion(*target);
    if (!now) return fail(now.error());
    if (!sameVersion(*now, *expected)) return fail(Error("changed since it was read", kChanged));
  }
  if (::rename(temp.c_str(), target->c_str()) != 0) return fail(ErrnoError(errno));
  syncDir(dir);
  return {};
}

}  // namespace ovmcp::sys
#endif
