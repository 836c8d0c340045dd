#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/sys/files.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/path.hpp"
#include "platform/sys/temp_name.hpp"

namespace ovmcp::sys {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, reporting the error that a deferred write may only show here.
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// The directory that holds `path`, with every link in it resolved: where the kernel starts a
// relative link target from. ("a/link/.." is not "a" when "a/link" is a link.)
std::string realDir(const std::string& path) {
  const std::string dir = path::Dir(path);
  char* real = ::realpath(dir.c_str(), nullptr);
  if (real == nullptr) return dir;
  std::string out = real;
  std::free(real);
  return out;
}

// Follows the chain of symbolic links at the end of `path` to the file they name, the way the
// kernel does, so that the file written is the file that was read.
Result<std::string> resolveLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) return Fail(ErrnoError(errno));
    target.resize(static_cast<std::size_t>(n));
    current = path::IsAbs(target) ? path::Clean(target) : path::Join({realDir(current), target});
  }
  return Fail(ErrnoError(ELOOP));
}

// Only regular files are read or replaced: a device, a FIFO or a socket under a config's name
// (often a link to /dev/null that switches a config off) is left alone.
Error notRegular() { return Error("not a regular file"); }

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

}  // namespace

Result<std::string> ReadFile(const std::string& path) {
  // Without blocking: opening a FIFO would otherwise wait for a writer.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return Fail(ErrnoError(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Fail(ErrnoError(errno));
  if (S_ISDIR(st.st_mode)) return Fail(ErrnoError(EISDIR));
  if (!S_ISREG(st.st_mode)) return Fail(notRegular());
  std::string content;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(ErrnoError(errno));
    }
    if (n == 0) return content;
    content.append(buf, static_cast<std::size_t>(n));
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

Result<void> WriteFileAtomic(const std::string& path, std::string_view content, unsigned mode) {
  auto target = resolveLinks(path);
  if (!target) return Fail(target.error());

  struct stat old {};
  const bool exists = ::stat(target->c_str(), &old) == 0;
  if (exists) {
    if (S_ISDIR(old.st_mode)) return Fail(ErrnoError(EISDIR));
    if (!S_ISREG(old.st_mode)) return Fail(notRegular());
    if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return Fail(ErrnoError(errno));
  }

  const std::string base = path::Join({path::Dir(*target), "." + path::Base(*target)});
  std::string temp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = base + TempSuffix();
    // A new file is made with the requested bits so that the umask applies as usual.
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : static_cast<mode_t>(mode));
    if (raw < 0 && errno != EEXIST) return Fail(ErrnoError(errno));
  }
  if (raw < 0) return Fail(ErrnoError(EEXIST));
  Fd fd(raw);

  auto fail = [&](int err) -> Result<void> {
    ::unlink(temp.c_str());
    return Fail(ErrnoError(err));
  };
  if (auto written = writeAll(fd.get(), content); !written) {
    ::unlink(temp.c_str());
    return written;
  }
  if (exists) {
    // Owner first: changing it may clear set-id bits that the chmod then restores.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      (void)::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) return fail(errno);
  }
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (fd.close() != 0) return fail(errno);
  if (::rename(temp.c_str(), target->c_str()) != 0) return fail(errno);
  return {};
}

}  // namespace ovmcp::sys
#endif
