// Replacing a file's content safely (Windows): a new file beside it, flushed, then put in its
// place by ReplaceFile (or a rename).
#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include "platform/sys/files.hpp"
#include "platform/sys/files_shared.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/os_handle.hpp"
#include "platform/sys/temp_name.hpp"
#include "platform/sys/wide.hpp"

namespace ovmcp::sys {
namespace {

Error aclError(DWORD code) { return Error("access control list: " + WindowsError(code).message()); }

// The old file's access control list onto the new one, for the rename that replaces it when
// ReplaceFile (which keeps it by itself) cannot be used. A file system without access control
// lists (FAT) has none to copy.
Result<void> copyDacl(const std::wstring& from, HANDLE to) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  DWORD rc = GetNamedSecurityInfoW(from.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                   nullptr, &sd);
  if (rc == ERROR_NOT_SUPPORTED) return {};
  if (rc != ERROR_SUCCESS) return Fail(aclError(rc));
  if (dacl == nullptr) {
    LocalFree(sd);
    return {};
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  SECURITY_INFORMATION info = DACL_SECURITY_INFORMATION;
  if (GetSecurityDescriptorControl(sd, &control, &revision) && (control & SE_DACL_PROTECTED) != 0) {
    info |= PROTECTED_DACL_SECURITY_INFORMATION;
  } else {
    info |= UNPROTECTED_DACL_SECURITY_INFORMATION;
  }
  rc = SetSecurityInfo(to, SE_FILE_OBJECT, info, nullptr, nullptr, dacl, nullptr);
  LocalFree(sd);
  if (rc != ERROR_SUCCESS && rc != ERROR_NOT_SUPPORTED) return Fail(aclError(rc));
  return {};
}

}  // namespace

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
  Handle h;
  for (int attempt = 0; attempt < 100 && !h.valid(); ++attempt) {
    wtemp = Widen(joinDir(dir, TempName(base)));
    h.reset(
        CreateFileW(wtemp.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid() && GetLastError() != ERROR_FILE_EXISTS) return Fail(WindowsError(GetLastError()));
  }
  if (!h.valid()) return Fail(WindowsError(ERROR_FILE_EXISTS));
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
  if (exists) {
    if (auto copied = copyDacl(wtarget, h.get()); !copied) return failWith(copied.error());
  }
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
