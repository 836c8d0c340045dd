// Windows: the Credential Manager, one generic credential per entry, named "service:account".
#ifdef _WIN32

#include <windows.h>  // first: the other Windows headers need it

#include <wincred.h>

#include <string>
#include <vector>

#include "platform/keyring/keyring.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/wide.hpp"

namespace ovmcp::keyring {
namespace {

// No logon session (a service account, some remote shells) means no Credential Manager at all.
Error lastError() {
  const DWORD code = GetLastError();
  Error e = sys::WindowsError(code);
  if (code == ERROR_NO_SUCH_LOGON_SESSION) return Error(e.message(), kUnavailable);
  return e;
}

std::wstring targetName(std::string_view service, std::string_view account) {
  std::string target(service);
  target += ':';
  target += account;
  return sys::Widen(target);
}

// Frees what CredEnumerateW returned at the end of its scope.
class CredentialList {
 public:
  ~CredentialList() {
    if (list != nullptr) CredFree(list);
  }
  DWORD count = 0;
  PCREDENTIALW* list = nullptr;
};

class CredentialManagerStore : public Store {
 public:
  Result<void> Set(std::string_view service, std::string_view account, std::string_view secret) override {
    // Our own limit: older SDK headers still declare a 512-byte CRED_MAX_CREDENTIAL_BLOB_SIZE.
    if (auto ok = CheckSize(service, secret); !ok) return ok;
    std::wstring target = targetName(service, account);
    std::wstring user = sys::Widen(account);
    std::vector<BYTE> blob(secret.begin(), secret.end());
    CREDENTIALW cred{};
    cred.Type = CRED_TYPE_GENERIC;
    cred.TargetName = target.data();
    cred.UserName = user.data();
    cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
    cred.CredentialBlobSize = static_cast<DWORD>(blob.size());
    cred.CredentialBlob = blob.empty() ? nullptr : blob.data();
    const BOOL ok = CredWriteW(&cred, 0);
    SecureZeroMemory(blob.data(), blob.size());
    if (!ok) return Fail(lastError());
    return {};
  }

  Result<std::string> Get(std::string_view service, std::string_view account) override {
    const std::wstring target = targetName(service, account);
    PCREDENTIALW cred = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &cred)) {
      if (GetLastError() == ERROR_NOT_FOUND) return Fail(NotFound());
      return Fail(lastError());
    }
    std::string secret(reinterpret_cast<const char*>(cred->CredentialBlob), cred->CredentialBlobSize);
    CredFree(cred);
    return secret;
  }

  Result<void> Delete(std::string_view service, std::string_view account) override {
    const std::wstring target = targetName(service, account);
    if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) {
      if (GetLastError() == ERROR_NOT_FOUND) return Fail(NotFound());
      return Fail(lastError());
    }
    return {};
  }

  // One enumeration filtered by "service:*"; the account is what follows "service:" in each
  // generic credential's target name, the part Get and Delete look up by.
  Result<std::vector<std::string>> Accounts(std::string_view service) override {
    const std::string prefix = std::string(service) + ":";
    const std::wstring filter = sys::Widen(prefix + "*");
    CredentialList found;
    if (!CredEnumerateW(filter.c_str(), 0, &found.count, &found.list)) {
      if (GetLastError() == ERROR_NOT_FOUND) return std::vector<std::string>();
      return Fail(lastError());
    }
    std::vector<std::string> accounts;
    for (DWORD i = 0; i < found.count; ++i) {
      const CREDENTIALW* cred = found.list[i];
      if (cred->Type != CRED_TYPE_GENERIC || cred->TargetName == nullptr) continue;
      const std::string target = sys::Narrow(cred->TargetName);
      if (target.starts_with(prefix)) accounts.push_back(target.substr(prefix.size()));
    }
    return SortedUnique(std::move(accounts));
  }
};

}  // namespace

std::shared_ptr<Store> System() {
  static const auto store = std::make_shared<CredentialManagerStore>();
  return store;
}

}  // namespace ovmcp::keyring

#endif
