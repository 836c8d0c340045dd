// The lock that runs of this program take on a file they edit (POSIX): flock on a file of its
// own beside it.
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "platform/sys/files.hpp"
#include "platform/sys/files_shared.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/temp_name.hpp"

namespace ovmcp::sys {
namespace {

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
  for (const auto& n : names) ::unlink(joinDir(dir, n).c_str());
}

}  // namespace

void FileLock::Release() {
  if (!held_.valid()) return;
  // Removed while still held, so that a waiting run never takes a lock on a file that is gone.
  ::unlink(lockPath_.c_str());
  held_.reset();
}

Result<FileLock> LockFile(const std::string& path, std::chrono::milliseconds wait) {
  auto target = ResolvePath(path);
  if (!target) return Fail(target.error());
  const auto [dir, base] = splitLast(*target);
  const std::string lockPath = joinDir(dir, LockName(base));
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    Fd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid()) return Fail(ErrnoError(errno));
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
      // The lock counts only if its file is still the one under that name: the run before
      // may have removed it between our open and our flock.
      struct stat held {
      }, named{};
      if (::fstat(fd.get(), &held) == 0 && ::lstat(lockPath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
          held.st_ino == named.st_ino) {
        FileLock lock;
        lock.held_ = std::move(fd);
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

}  // namespace ovmcp::sys
#endif
