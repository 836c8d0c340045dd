#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __APPLE__
#include <copyfile.h>
#else
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sys/files.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/os_handle.hpp"
#include "platform/sys/path.hpp"
#include "platform/sys/temp_name.hpp"

namespace ovmcp::sys {
namespace {

// The folder part and the last component of a path, as written (no cleaning: "a/link/.." is
// not "a" when "a/link" is a link).
std::pair<std::string, std::string> splitLast(const std::string& p) {
  const std::size_t slash = p.find_last_of('/');
  if (slash == std::string::npos) return {".", p};
  return {slash == 0 ? "/" : p.substr(0, slash), p.substr(slash + 1)};
}

Result<std::string> realPath(const std::string& p) {
  char* real = ::realpath(p.c_str(), nullptr);
  if (real == nullptr) return Fail(ErrnoError(errno));
  std::string out = real;
  std::free(real);
  return out;
}

std::string joinReal(const std::string& dir, const std::string& base) {
  return dir == "/" ? "/" + base : dir + "/" + base;
}

// Only regular files are read or replaced: a device, a FIFO or a socket under a config's name
// (often a link to /dev/null that switches a config off) is left alone.
Error notRegular() { return Error("not a regular file"); }

Error tooLarge(std::size_t limit) { return Error("larger than " + std::to_string(limit) + " bytes", kTooLarge); }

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

Result<std::string> readAll(int fd, std::size_t limit = std::string::npos) {
  std::string content;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(ErrnoError(errno));
    }
    if (n == 0) return content;
    content.append(buf, static_cast<std::size_t>(n));
    if (content.size() > limit) return Fail(tooLarge(limit));
  }
}

// Opens a file for reading as ReadFile does: regular files only, and without blocking on a
// FIFO. A socket cannot be opened at all (ENXIO), so it is told apart afterwards.
Result<int> openRegular(const std::string& path, struct stat& st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    struct stat info {};
    if (err == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return Fail(notRegular());
    return Fail(ErrnoError(err));
  }
  Fd owned(fd);
  if (::fstat(fd, &st) != 0) return Fail(ErrnoError(errno));
  if (S_ISDIR(st.st_mode)) return Fail(ErrnoError(EISDIR));
  if (!S_ISREG(st.st_mode)) return Fail(notRegular());
  const int kept = fd;
  (void)owned.release();
  return kept;
}

std::int64_t modifiedNs(const struct stat& st) {
#ifdef __APPLE__
  return static_cast<std::int64_t>(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
#else
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
}

bool sameVersion(const FileVersion& a, const FileVersion& b) {
  if (a.exists != b.exists) return false;
  if (!a.exists) return true;
  return a.device == b.device && a.file == b.file && a.size == b.size && a.modified == b.modified &&
         a.content == b.content;
}

// The names that a run gives its temporary file and its lock file beside the file `base`.
// Removes the temporary files that killed runs left beside `base` in `dir`. Only called with
// the lock held: a run that is alive and writing holds it, so every such file is a leftover.
void removeLeftovers(const std::string& dir, const std::string& base) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) {
    if (IsTempOf(e->d_name, base)) names.emplace_back(e->d_name);
  }
  ::closedir(d);
  for (const auto& n : names) ::unlink(joinReal(dir, n).c_str());
}

// The extended attributes and access control list of the file at `from` onto the open file
// `to`, as an editor's safe save keeps them. Attributes that only the system or a privileged
// process may set (SELinux labels, trusted.*) are left to the system.
Result<void> copyAttributes(const std::string& from, int to) {
#ifdef __APPLE__
  Fd src(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (src.get() < 0) return Fail(ErrnoError(errno));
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
  if (d.get() >= 0) (void)::fsync(d.get());
}
}  // namespace

Result<std::string> ReadFile(const std::string& path) {
  struct stat st {};
  auto fd = openRegular(path, st);
  if (!fd) return Fail(fd.error());
  Fd owned(*fd);
  return readAll(owned.get());
}

Result<std::string> ReadFileLimited(const std::string& path, std::size_t limit) {
  struct stat st {};
  auto fd = openRegular(path, st);
  if (!fd) return Fail(fd.error());
  Fd owned(*fd);
  return readAll(owned.get(), limit);
}

Result<FileVersion> ReadFileVersion(const std::string& path) {
  struct stat st {};
  auto fd = openRegular(path, st);
  if (!fd) {
    if (fd.error().Is(kNotExist)) return FileVersion{};
    return Fail(fd.error());
  }
  Fd owned(*fd);
  auto content = readAll(owned.get());
  if (!content) return Fail(content.error());
  // The facts after the read: a write that lands during it shows as a later version.
  if (::fstat(owned.get(), &st) != 0) return Fail(ErrnoError(errno));
  FileVersion v;
  v.exists = true;
  v.content = std::move(*content);
  v.device = static_cast<std::uint64_t>(st.st_dev);
  v.file = static_cast<std::uint64_t>(st.st_ino);
  v.size = static_cast<std::uint64_t>(st.st_size);
  v.modified = modifiedNs(st);
  return v;
}

Result<std::string> ResolvePath(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    auto [dir, base] = splitLast(current);
    if (base.empty() || base == "." || base == "..") return realPath(current);
    auto realDir = realPath(dir);
    if (!realDir) return Fail(realDir.error());
    const std::string candidate = joinReal(*realDir, base);
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0) {
      if (errno == ENOENT) return candidate;
      return Fail(ErrnoError(errno));
    }
    if (!S_ISLNK(st.st_mode)) return candidate;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(candidate.c_str(), target.data(), target.size());
    if (n < 0) return Fail(ErrnoError(errno));
    target.resize(static_cast<std::size_t>(n));
    // A relative target starts from the folder the link really is in; what follows (".."
    // included) is resolved from there on the next round, as the kernel does.
    current = path::IsAbs(target) ? target : joinReal(*realDir, target);
  }
  return Fail(ErrnoError(ELOOP));
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), lockPath_(std::move(other.lockPath_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    lockPath_ = std::move(other.lockPath_);
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

void FileLock::Release() {
  if (fd_ < 0) return;
  // Removed while still held, so that a waiting run never takes a lock on a file that is gone.
  ::unlink(lockPath_.c_str());
  ::close(fd_);
  fd_ = -1;
}

Result<FileLock> LockFile(const std::string& path, std::chrono::milliseconds wait) {
  auto target = ResolvePath(path);
  if (!target) return Fail(target.error());
  const auto [dir, base] = splitLast(*target);
  const std::string lockPath = joinReal(dir, LockName(base));
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    Fd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return Fail(ErrnoError(errno));
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
      // The lock counts only if its file is still the one under that name: the run before
      // may have removed it between our open and our flock.
      struct stat held {
      }, named{};
      if (::fstat(fd.get(), &held) == 0 && ::lstat(lockPath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
          held.st_ino == named.st_ino) {
        FileLock lock;
        lock.fd_ = fd.release();
        lock.lockPath_ = lockPath;
        removeLeftovers(dir, base);
        return lock;
      }
      continue;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return Fail(ErrnoError(errno));
    if (std::chrono::steady_clock::now() >= deadline) return Fail("still locked by another process", kLocked);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

Result<FileInfo> Stat(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Fail(ErrnoError(errno));
  return FileInfo{static_cast<unsigned>(st.st_mode & 07777), S_ISDIR(st.st_mode), S_ISREG(st.st_mode)};
}

Result<void> MkdirAll(const std::string& path, unsigned mode) {
  const std::string dir = path::Clean(path);
  if (auto info = Stat(dir)) {
    if (info->isDir) return {};
    return Fail("mkdir " + dir + ": " + ErrnoError(ENOTDIR).message());
  }
  const std::string parent = path::Dir(dir);
  if (parent != dir) {
    if (auto made = MkdirAll(parent, mode); !made) return made;
  }
  if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) != 0) {
    const int err = errno;
    // Someone else may have made it meanwhile.
    if (auto info = Stat(dir); info && info->isDir) return {};
    return Fail(Error("mkdir " + dir + ": " + ErrnoError(err).message(), ErrnoError(err)));
  }
  return {};
}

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
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = joinReal(dir, TempName(base));
    // A new file is made with the requested bits so that the umask applies as usual.
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : static_cast<mode_t>(mode));
    if (raw < 0 && errno != EEXIST) return Fail(ErrnoError(errno));
  }
  if (raw < 0) return Fail(ErrnoError(EEXIST));
  Fd fd(raw);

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
