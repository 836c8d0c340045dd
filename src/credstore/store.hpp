#pragma once
// The credential record in the OS credential store: one entry, service "ov-mcp", account
// "credentials", holding the record's JSON form.
#include "credstore/credentials.hpp"
#include "platform/keyring/keyring.hpp"

namespace ovmcp::credstore {

inline constexpr const char* kService = "ov-mcp";
inline constexpr const char* kAccount = "credentials";

// Kind of the error Load returns when nothing is stored.
inline constexpr const char* kNoCredentials = "credstore.no_credentials";

struct SaveOptions {
  bool AllowLocalHTTP = false;  // the opt-in the host is normalised with before storing
};

// Normalises the record and replaces the stored entry with it. On any failure the store
// holds what it held before.
Result<void> SaveWithOptions(keyring::Store& store, const Credentials& record, SaveOptions options);
// SaveWithOptions with the record's own AllowLocalHTTP.
Result<void> Save(keyring::Store& store, const Credentials& record);

// Reads the record back and checks its host again (with the opt-in the record carries).
// Never writes.
Result<Credentials> Load(keyring::Store& store);

// Removes the entry; nothing stored counts as success.
Result<void> Delete(keyring::Store& store);

}  // namespace ovmcp::credstore
