#include <algorithm>

#include "platform/keyring/keyring.hpp"

namespace ovmcp::keyring {

namespace {
// The Windows Credential Manager refuses target names this long; kept everywhere for sameness.
constexpr std::size_t kMaxServiceBytes = 512;
}  // namespace

Error NotFound() { return Error("secret not found in keyring", kNotFound); }

std::vector<std::string> SortedUnique(std::vector<std::string> names) {
  std::ranges::sort(names);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

Result<void> CheckSize(std::string_view service, std::string_view secret) {
  if (secret.size() > kMaxSecretBytes || service.size() >= kMaxServiceBytes) {
    return Fail("data passed to Set was too big");
  }
  return {};
}

}  // namespace ovmcp::keyring
