#pragma once
// The operating system's credential store: one secret text under a service and an account.
// Linux uses the Secret Service (GNOME Keyring, KWallet) through libsecret, Windows the
// Credential Manager, macOS the login Keychain. MemoryStore stands in for them in tests.
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/error.hpp"

namespace ovmcp::keyring {

// Kind of the error that Get and Delete return when there is no such entry.
inline constexpr const char* kNotFound = "keyring.not_found";

// Kind of the errors that say the store cannot be reached or opened at all (no session bus or
// keyring daemon, a locked keyring, no logon session), as usual on machines without a desktop.
inline constexpr const char* kUnavailable = "keyring.unavailable";

// The largest secret any store accepts, the same on every platform (the Windows Credential
// Manager's blob limit), so that what can be saved does not depend on the machine.
inline constexpr std::size_t kMaxSecretBytes = 2560;

// The not-found error (message "secret not found in keyring", kind kNotFound).
Error NotFound();

// The names sorted, each once (what Accounts returns).
std::vector<std::string> SortedUnique(std::vector<std::string> names);

// "data passed to Set was too big" when the secret is over kMaxSecretBytes or the service
// name is 512 bytes or longer; nothing otherwise.
Result<void> CheckSize(std::string_view service, std::string_view secret);

class Store {
 public:
  virtual ~Store() = default;
  // Creates or replaces the entry; the secret is kept byte for byte.
  virtual Result<void> Set(std::string_view service, std::string_view account, std::string_view secret) = 0;
  virtual Result<std::string> Get(std::string_view service, std::string_view account) = 0;
  virtual Result<void> Delete(std::string_view service, std::string_view account) = 0;
  // The accounts of every entry under the service, sorted, each once; no secret is read.
  virtual Result<std::vector<std::string>> Accounts(std::string_view service) = 0;
};

// The store of the operating system this program was built for. On Linux the first call may
// name the session bus in the environment (see session_bus.hpp): make it while the process
// still has one thread.
std::shared_ptr<Store> System();

// A store in memory, for tests. Thread-safe.
class MemoryStore : public Store {
 public:
  Result<void> Set(std::string_view service, std::string_view account, std::string_view secret) override;
  Result<std::string> Get(std::string_view service, std::string_view account) override;
  Result<void> Delete(std::string_view service, std::string_view account) override;
  Result<std::vector<std::string>> Accounts(std::string_view service) override;

 private:
  std::mutex mu_;
  std::map<std::pair<std::string, std::string>, std::string> entries_;
};

}  // namespace ovmcp::keyring
