/*
 * Keeps entries in memory in a map keyed by service and account, guarded by one mutex. Set applies
 * the same size limits as the system stores, and Get and Delete return the shared NotFound error,
 * so tests see the same outcomes as real stores.
 */
#include "platform/keyring/keyring.hpp"

namespace ovmcp::keyring {

Result<void> MemoryStore::Set(std::string_view service, std::string_view account, std::string_view secret) {
  if (auto ok = CheckSize(service, secret); !ok) return ok;
  std::lock_guard lock(mu_);
  // operator[] creates the entry or overwrites it, so a second Set for the same pair replaces the
  // secret.
  entries_[{std::string(service), std::string(account)}] = std::string(secret);
  return {};
}

Result<std::string> MemoryStore::Get(std::string_view service, std::string_view account) {
  std::lock_guard lock(mu_);
  const auto it = entries_.find({std::string(service), std::string(account)});
  if (it == entries_.end()) return Fail(NotFound());
  return it->second;
}

Result<void> MemoryStore::Delete(std::string_view service, std::string_view account) {
  std::lock_guard lock(mu_);
  if (entries_.erase({std::string(service), std::string(account)}) == 0) return Fail(NotFound());
  return {};
}

Result<std::vector<std::string>> MemoryStore::Accounts(std::string_view service) {
  std::lock_guard lock(mu_);
  std::vector<std::string> accounts;
  for (const auto& [key, secret] : entries_) {
    if (key.first == service) accounts.push_back(key.second);
  }
  return SortedUnique(std::move(accounts));
}

}  // namespace ovmcp::keyring
