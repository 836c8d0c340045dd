#ifdef _WIN32
#include <windows.h>

#include "platform/sys/files.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/path.hpp"
#include "platform/sys/temp_name.hpp"
#include "platform/sys/wide.hpp"

namespace ovmcp::sys {
namespace {

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) CloseHandle(h_);
  }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }
  bool close() {
    const bool ok = CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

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

}  // namespace

Result<std::string> ReadFile(const std::string& path) {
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
  std::string content;
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) return Fail(WindowsError(GetLastError()));
    if (n == 0) return content;
    content.append(buf, n);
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

Result<void> WriteFileAtomic(const std::string& path, std::string_view content, unsigned mode) {
  const std::string target = finalPath(path);
  const std::wstring wtarget = Widen(target);
  const DWORD attrs = GetFileAttributesW(wtarget.c_str());
  const bool exists = attrs != INVALID_FILE_ATTRIBUTES;
  if (exists && (attrs & FILE_ATTRIBUTE_DIRECTORY)) return Fail("is a directory");
  if (exists && (attrs & FILE_ATTRIBUTE_READONLY)) return Fail(WindowsError(ERROR_ACCESS_DENIED));

  const std::string base = path::Join({path::Dir(target), "." + path::Base(target)});
  std::wstring wtemp;
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && raw == INVALID_HANDLE_VALUE; ++attempt) {
    wtemp = Widen(base + TempSuffix());
    raw = CreateFileW(wtemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      return Fail(WindowsError(GetLastError()));
    }
  }
  if (raw == INVALID_HANDLE_VALUE) return Fail(WindowsError(ERROR_FILE_EXISTS));
  Handle h(raw);
  auto fail = [&](DWORD err) -> Result<void> {
    if (h.valid()) h.close();
    DeleteFileW(wtemp.c_str());
    return Fail(WindowsError(err));
  };
  while (!content.empty()) {
    DWORD n = 0;
    const DWORD want = content.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(content.size());
    if (!WriteFile(h.get(), content.data(), want, &n, nullptr)) return fail(GetLastError());
    content.remove_prefix(n);
  }
  if (!FlushFileBuffers(h.get())) return fail(GetLastError());
  if (!h.close()) return fail(GetLastError());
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
