// Reading files and facts about paths (Windows): a file's content and version, Stat, the real
// path, and the folders MkdirAll makes.
#ifdef _WIN32
#include <windows.h>

#include "platform/sys/files.hpp"
#include "platform/sys/files_shared.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/os_handle.hpp"
#include "platform/sys/path.hpp"
#include "platform/sys/wide.hpp"

namespace ovmcp::sys {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

// Returns `p` unchanged whenever the file cannot be opened or its final path cannot be read, and
// ResolvePath relies on that equality to mean "nothing there". Access 0 with backup semantics lets
// folders open as well as files. The first call uses a MAX_PATH buffer; a result at least that
// long is the size needed, so the buffer grows to it and the call is repeated.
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
  // The "\\?\UNC\" prefix is eight characters, so "\\?\UNC\srv\share\a" becomes "\\srv\share\a"; a
  // plain "\\?\C:\a" becomes "C:\a".
  if (v.starts_with(L"\\\\?\\UNC\\")) return "\\\\" + Narrow(v.substr(8));
  if (v.starts_with(L"\\\\?\\")) return Narrow(v.substr(4));
  return Narrow(v);
}

// Either slash counts, and a root keeps its separator: "C:\x" gives "C:\" and "x", "\x" gives "\"
// and "x", "a\b" gives "a" and "b".
std::pair<std::string, std::string> splitLast(const std::string& p) {
  const std::size_t sep = p.find_last_of("\\/");
  if (sep == std::string::npos) return {".", p};
  return {p.substr(0, sep == 0 || (sep == 2 && p[1] == ':') ? sep + 1 : sep), p.substr(sep + 1)};
}

std::string joinDir(const std::string& dir, const std::string& name) { return path::Join({dir, name}); }

Result<FileVersion> readVersion(const std::string& path, std::size_t limit) {
  const std::wstring wpath = Widen(path);
  // Sharing read, write and delete means the open does not fail merely because another program
  // holds the file open.
  Handle h(CreateFileW(wpath.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) {
    const DWORD err = GetLastError();
    // Windows refuses to open a directory as a file with "access denied", which misleads.
    const DWORD attrs = GetFileAttributesW(wpath.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0) return Fail("is a directory");
    return Fail(WindowsError(err));
  }
  // Only files on disk: a device or a pipe under a config's name is left alone.
  if (GetFileType(h.get()) != FILE_TYPE_DISK) return Fail(notRegular());
  // The version facts are read from the handle after the content, so a write that lands during the
  // read shows as a later version.
  FileVersion v;
  v.exists = true;
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) return Fail(WindowsError(GetLastError()));
    if (n == 0) break;
    v.content.append(buf, n);
    // Checked after appending, so a file of exactly `limit` bytes passes: with limit 10, an
    // 11-byte file fails.
    if (v.content.size() > limit) return Fail(tooLarge(limit));
  }
  BY_HANDLE_FILE_INFORMATION bi{};
  if (!GetFileInformationByHandle(h.get(), &bi)) return Fail(WindowsError(GetLastError()));
  v.device = bi.dwVolumeSerialNumber;
  v.file = (static_cast<std::uint64_t>(bi.nFileIndexHigh) << 32) | bi.nFileIndexLow;
  v.size = (static_cast<std::uint64_t>(bi.nFileSizeHigh) << 32) | bi.nFileSizeLow;
  // The raw 64-bit last-write file time, not converted to nanoseconds as the POSIX side does.
  v.modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(bi.ftLastWriteTime.dwHighDateTime) << 32) |
                                         bi.ftLastWriteTime.dwLowDateTime);
  return v;
}

Result<std::string> ResolvePath(const std::string& path) {
  const std::string final = finalPath(path);
  // When nothing is there, finalPath hands back `path` itself, so the folder must exist and
  // supplies the real prefix: a missing "C:\cfg\new.json" becomes the final path of "C:\cfg"
  // joined with "new.json".
  if (final != path) return final;
  // Nothing there yet: the real folder and the name.
  const auto [dir, base] = splitLast(path);
  const DWORD attrs = GetFileAttributesW(Widen(dir).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return Fail(WindowsError(GetLastError()));
  return joinDir(finalPath(dir), base);
}

Result<std::vector<std::string>> PathsOnTheWay(const std::string& path) {
  auto written = path::Abs(path);
  if (!written) return Fail(written.error());
  // The folders from the root down, then the file itself: the last path is the one to run.
  std::vector<std::string> folders;
  // Climbs until a path is its own parent, collecting each folder's final path from the bottom up
  // before reversing them.
  for (std::string part = *written;;) {
    std::string parent = path::Dir(part);
    if (parent == part) break;
    folders.push_back(finalPath(parent));
    part = std::move(parent);
  }
  std::vector<std::string> met{*written};
  met.insert(met.end(), folders.rbegin(), folders.rend());
  met.push_back(finalPath(*written));
  return met;
}

Result<FileInfo> Stat(const std::string& path) {
  Handle h(CreateFileW(Widen(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) return Fail(WindowsError(GetLastError()));
  BY_HANDLE_FILE_INFORMATION bi{};
  if (!GetFileInformationByHandle(h.get(), &bi)) return Fail(WindowsError(GetLastError()));
  FileInfo info;
  info.isDir = (bi.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Anything that is not a folder counts as regular here.
  info.isRegular = !info.isDir;
  // Only the read-only attribute carries meaning here.
  info.mode = (bi.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  // A read-only folder thus reports 0555, a writable file 0666.
  if (info.isDir) info.mode |= 0111;
  return info;
}

// The mode is ignored; the folder takes the default security of its parent.
Result<void> makeDir(const std::string& dir, unsigned) {
  if (!CreateDirectoryW(Widen(dir).c_str(), nullptr)) return Fail(WindowsError(GetLastError()));
  return {};
}

}  // namespace ovmcp::sys
#endif
