#pragma once
// The credential records in the OS credential store, each one entry holding the record's JSON
// form: service "ov-mcp", account "credentials" for the default record, and the account of
// profile.hpp for each named profile.
#include <string_view>
#include <vector>

#include "credstore/credentials.hpp"
#include "credstore/profile.hpp"
#include "platform/keyring/keyring.hpp"

namespace ovmcp::credstore {

inline constexpr const char* kService = "ov-mcp";
inline constexpr const char* kAccount = "credentials";

// Kind of the error Load returns when nothing is stored.
inline constexpr const char* kNoCredentials = "credstore.no_credentials";

struct SaveOptions {
  bool AllowLocalHTTP = false;  // the opt-in the host is normalised with before storing
};

// In each operation `profile` is a checked profile name, "" (the default) for the default record;
// no operation touches another profile's entry.

// Normalises the record and replaces the stored entry with it. On any failure the store
// holds what it held before.
Result<void> SaveWithOptions(keyring::Store& store, const Credentials& record, SaveOptions options,
                             std::string_view profile = {});
// SaveWithOptions with the record's own AllowLocalHTTP.
Result<void> Save(keyring::Store& store, const Credentials& record, std::string_view profile = {});

// Reads the record back and checks its host again (with the opt-in the record carries).
// Never writes.
Result<Credentials> Load(keyring::Store& store, std::string_view profile = {});

// Removes the entry; nothing stored counts as success.
Result<void> Delete(keyring::Store& store, std::string_view profile = {});

// The profiles that have an entry, from the store's own listing: "" (the default) first when it
// has one, then the names in order. Entries under the service that this program did not name
// are left out.
Result<std::vector<std::string>> Profiles(keyring::Store& store);

}  // namespace ovmcp::credstore
