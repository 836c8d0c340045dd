#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <thread>
#include <utility>
#include <vector>

#include "platform/sys/files.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/os_handle.hpp"
#include "platform/sys/path.hpp"
#include "platform/sys/temp_name.hpp"
#include "platform/sys/wide.hpp"

namespace ovmcp::sys {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The file that a path finally names, symbolic links and junctions followed; the path itself
// when it names nothing yet.
std::string finalPath(const std::string& p) {
  Handle h(CreateFileW(Widen(p).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) return p;
  std::wstring buf(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h.get(), buf.data(), static_cast<DWORD>(buf.size()), VOLUME_NAME_DOS);
  if (n >= buf.size()) {
    buf.resize(n);
    n = GetFinalPathNameByHandleW(h.get(), buf.data(), static_cast<DWORD>(buf.size()), VOLUME_NAME_DOS);
  }
  if (n == 0 || n >= buf.size()) return p;
  buf.resize(n);
  std::wstring_view v = buf;
  if (v.starts_with(L"\\\\?\\UNC\\")) return "\\\\" + Narrow(v.substr(8));
  if (v.starts_with(L"\\\\?\\")) return Narrow(v.substr(4));
  return Narrow(v);
}

// The folder part and the last component of a path.
std::pair<std::string, std::string> splitLast(const std::string& p) {
  const std::size_t sep = p.find_last_of("\\/");
  if (sep == std::string::npos) return {".", p};
  return {p.substr(0, sep == 0 || (sep == 2 && p[1] == ':') ? sep + 1 : sep), p.substr(sep + 1)};
}

// Removes the temporary files that killed runs left beside `base` in `dir`; called with the
// lock held, when no live run is writing one.
void removeLeftovers(const std::string& dir, const std::string& base) {
  WIN32_FIND_DATAW found{};
  HANDLE h = FindFirstFileW(Widen(path::Join({dir, TempPrefix(base) + "*"})).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> names;
  do {
    const std::string name = Narrow(found.cFileName);
    if (IsTempOf(name, base)) names.push_back(name);
  } while (FindNextFileW(h, &found));
  FindClose(h);
  for (const auto& n : names) DeleteFileW(Widen(path::Join({dir, n})).c_str());
}

bool sameVersion(const FileVersion& a, const FileVersion& b) {
  if (a.exists != b.exists) return false;
  if (!a.exists) return true;
  return a.device == b.device && a.file == b.file && a.size == b.size && a.modified == b.modified &&
         a.content == b.content;
}

// The old file's access control list onto the new one, for the rename that replaces it when
// ReplaceFile (which keeps it by itself) cannot be used.
void copyDacl(const std::wstring& from, HANDLE to) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetNamedSecurityInfoW(from.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &sd) != ERROR_SUCCESS) {
    return;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  SECURITY_INFORMATION info = DACL_SECURITY_INFORMATION;
  if (GetSecurityDescriptorControl(sd, &control, &revision) && (control & SE_DACL_PROTECTED) != 0) {
    info |= PROTECTED_DACL_SECURITY_INFORMATION;
  } else {
    info |= UNPROTECTED_DACL_SECURITY_INFORMATION;
  }
  (void)SetSecurityInfo(to, SE_FILE_OBJECT, info, nullptr, nullptr, dacl, nullptr);
  LocalFree(sd);
}

}  // namespace

namespace {
Result<FileVersion> readVersion(const std::string& path, std::size_t limit = std::string::npos);
}  // namespace

Result<std::string> ReadFile(const std::string& path) {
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
  if (!v && v.error().Is(kNotExist)) return FileVersion{};
  return v;
}

namespace {

// The file's content and version; a missing file is an error, as for ReadFile.
Result<FileVersion> readVersion(const std::string& path, std::size_t limit) {
  const std::wstring wpath = Widen(path);
  Handle h(CreateFileW(wpath.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) {
    const DWORD err = GetLastError();
    // Windows refuses to open a directory as a file with "access denied", which misleads.
    const DWORD attrs = GetFileAttributesW(wpath.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0) return Fail("is a directory");
    return Fail(WindowsError(err));
  }
  // Only files on disk: a device or a pipe under a config's name is left alone.
  if (GetFileType(h.get()) != FILE_TYPE_DISK) return Fail("not a regular file");
  FileVersion v;
  v.exists = true;
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) return Fail(WindowsError(GetLastError()));
    if (n == 0) break;
    v.content.append(buf, n);
    if (v.content.size() > limit) return Fail("larger than " + std::to_string(limit) + " bytes", kTooLarge);
  }
  BY_HANDLE_FILE_INFORMATION bi{};
  if (!GetFileInformationByHandle(h.get(), &bi)) return Fail(WindowsError(GetLastError()));
  v.device = bi.dwVolumeSerialNumber;
  v.file = (static_cast<std::uint64_t>(bi.nFileIndexHigh) << 32) | bi.nFileIndexLow;
  v.size = (static_cast<std::uint64_t>(bi.nFileSizeHigh) << 32) | bi.nFileSizeLow;
  v.modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(bi.ftLastWriteTime.dwHighDateTime) << 32) |
                                         bi.ftLastWriteTime.dwLowDateTime);
  return v;
}

}  // namespace

Result<std::string> ResolvePath(const std::string& path) {
  const std::string final = finalPath(path);
  if (final != path) return final;
  // Nothing there yet: the real folder and the name.
  const auto [dir, base] = splitLast(path);
  const DWORD attrs = GetFileAttributesW(Widen(dir).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return Fail(WindowsError(GetLastError()));
  return path::Join({finalPath(dir), base});
}

FileLock::FileLock(FileLock&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), lockPath_(std::move(other.lockPath_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, nullptr);
    lockPath_ = std::move(other.lockPath_);
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

void FileLock::Release() {
  // The lock's file was opened to be deleted when its handle closes, also when the process
  // dies.
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

Result<FileLock> LockFile(const std::string& path, std::chrono::milliseconds wait) {
  auto target = ResolvePath(path);
  if (!target) return Fail(target.error());
  const auto [dir, base] = splitLast(*target);
  const std::string lockPath = path::Join({dir, LockName(base)});
  const std::wstring wlock = Widen(lockPath);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // Opened by one handle at a time (no sharing): the open itself is the lock.
    HANDLE h = CreateFileW(wlock.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      FileLock lock;
      lock.handle_ = h;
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

Result<FileInfo> Stat(const std::string& path) {
  Handle h(CreateFileW(Widen(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) return Fail(WindowsError(GetLastError()));
  BY_HANDLE_FILE_INFORMATION bi{};
  if (!GetFileInformationByHandle(h.get(), &bi)) return Fail(WindowsError(GetLastError()));
  FileInfo info;
  info.isDir = (bi.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.isRegular = !info.isDir;
  // Only the read-only attribute carries meaning here.
  info.mode = (bi.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  if (info.isDir) info.mode |= 0111;
  return info;
}

Result<void> MkdirAll(const std::string& path, unsigned mode) {
  const std::string dir = path::Clean(path);
  if (auto info = Stat(dir)) {
    if (info->isDir) return {};
    return Fail("mkdir " + dir + ": not a directory");
  }
  const std::string parent = path::Dir(dir);
  if (parent != dir) {
    if (auto made = MkdirAll(parent, mode); !made) return made;
  }
  if (!CreateDirectoryW(Widen(dir).c_str(), nullptr)) {
    const DWORD err = GetLastError();
    if (auto info = Stat(dir); info && info->isDir) return {};
    const Error reason = WindowsError(err);
    return Fail(Error("mkdir " + dir + ": " + reason.message(), reason));
  }
  return {};
}

Result<void> WriteFileAtomic(const std::string& path, std::string_view content, unsigned mode,
                             const FileVersion* expected) {
  const std::string target = finalPath(path);
  const std::wstring wtarget = Widen(target);
  const DWORD attrs = GetFileAttributesW(wtarget.c_str());
  const bool exists = attrs != INVALID_FILE_ATTRIBUTES;
  if (exists && (attrs & FILE_ATTRIBUTE_DIRECTORY)) return Fail("is a directory");
  if (exists && (attrs & FILE_ATTRIBUTE_READONLY)) return Fail(WindowsError(ERROR_ACCESS_DENIED));

  const auto [dir, base] = splitLast(target);
  std::wstring wtemp;
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && raw == INVALID_HANDLE_VALUE; ++attempt) {
    wtemp = Widen(path::Join({dir, TempName(base)}));
    raw = CreateFileW(wtemp.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      return Fail(WindowsError(GetLastError()));
    }
  }
  if (raw == INVALID_HANDLE_VALUE) return Fail(WindowsError(ERROR_FILE_EXISTS));
  Handle h(raw);
  auto failWith = [&](Error e) -> Result<void> {
    if (h.valid()) h.close();
    DeleteFileW(wtemp.c_str());
    return Fail(std::move(e));
  };
  auto fail = [&](DWORD err) -> Result<void> { return failWith(WindowsError(err)); };
  while (!content.empty()) {
    DWORD n = 0;
    const DWORD want = content.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(content.size());
    if (!WriteFile(h.get(), content.data(), want, &n, nullptr)) return fail(GetLastError());
    content.remove_prefix(n);
  }
  if (exists) copyDacl(wtarget, h.get());
  if (!FlushFileBuffers(h.get())) return fail(GetLastError());
  if (!h.close()) return fail(GetLastError());
  if (expected != nullptr) {
    // Last look: another program may have written the file since it was read.
    auto now = ReadFileVersion(target);
    if (!now) return failWith(now.error());
    if (!sameVersion(*now, *expected)) return failWith(Error("changed since it was read", kChanged));
  }
  if (exists) {
    // ReplaceFile keeps the old file's attributes and access control list.
    if (ReplaceFileW(wtarget.c_str(), wtemp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      return {};
    }
  } else if ((mode & 0200) == 0) {
    SetFileAttributesW(wtemp.c_str(), FILE_ATTRIBUTE_READONLY);
  }
  if (!MoveFileExW(wtemp.c_str(), wtarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return fail(GetLastError());
  }
  return {};
}

}  // namespace ovmcp::sys
#endif
