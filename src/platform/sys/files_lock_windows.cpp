// The lock that runs of this program take on a file they edit (Windows): a file beside it
// that one handle at a time may open, deleted when that handle closes.
#ifdef _WIN32
#include <windows.h>

#include <thread>
#include <vector>

#include "platform/sys/files.hpp"
#include "platform/sys/files_shared.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/temp_name.hpp"
#include "platform/sys/wide.hpp"

namespace ovmcp::sys {
namespace {

// Removes the temporary files that killed runs left beside `base` in `dir`; called with the
// lock held, when no live run is writing one.
void removeLeftovers(const std::string& dir, const std::string& base) {
  WIN32_FIND_DATAW found{};
  HANDLE h = FindFirstFileW(Widen(joinDir(dir, TempPrefix(base) + "*")).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> names;
  do {
    const std::string name = Narrow(found.cFileName);
    if (IsTempOf(name, base)) names.push_back(name);
  } while (FindNextFileW(h, &found));
  FindClose(h);
  for (const auto& n : names) DeleteFileW(Widen(joinDir(dir, n)).c_str());
}

}  // namespace

// The lock's file was opened to be deleted when its handle closes, also when the process dies.
void FileLock::Release() { held_.reset(); }

Result<FileLock> LockFile(const std::string& path, std::chrono::milliseconds wait) {
  auto target = ResolvePath(path);
  if (!target) return Fail(target.error());
  const auto [dir, base] = splitLast(*target);
  const std::string lockPath = joinDir(dir, LockName(base));
  const std::wstring wlock = Widen(lockPath);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // Opened by one handle at a time (no sharing): the open itself is the lock.
    Handle h(CreateFileW(wlock.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (h.valid()) {
      FileLock lock;
      lock.held_ = std::move(h);
      lock.lockPath_ = lockPath;
      removeLeftovers(dir, base);
      return lock;
    }
    const DWORD err = GetLastError();
    // Held by another run, or being deleted as that run lets go.
    if (err != ERROR_SHARING_VIOLATION && err != ERROR_ACCESS_DENIED && err != ERROR_LOCK_VIOLATION) {
      return Fail(WindowsError(err));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      if (err == ERROR_ACCESS_DENIED) return Fail(WindowsError(err));
      return Fail("still locked by another process", kLocked);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace ovmcp::sys
#endif
