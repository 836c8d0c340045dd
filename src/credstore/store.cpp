/*
 * Reads, writes, deletes and lists credential records in a keyring::Store, one entry per profile
 * under kService with the account AccountOf gives. Save normalises the record before encoding, so
 * each write holds a normalised record. Load decodes the entry and normalises it again with the
 * stored opt-in. A missing entry becomes a kNoCredentials error naming the login command, and a
 * legacy local-HTTP host becomes instructions to re-save. Store failures pass through storeError,
 * which adds the environment-variable route when the keyring is unreachable.
 */
#include "credstore/store.hpp"

#include "credstore/variables.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::credstore {
namespace {

// "prefix" + the store's error, and when the store cannot be reached at all, the way to run
// without one.
Error storeError(std::string_view prefix, const Error& cause) {
  Error wrapped = Error::Wrap(prefix, cause);
  // Only a kUnavailable cause gets the hint; other errors are only prefixed. Both forms keep the
  // cause, so callers can still test its kind.
  if (!cause.Is(keyring::kUnavailable)) return wrapped;
  return Error(wrapped.message() + ". To run without a keyring, give the credentials in " + kEnvClientID + " and " +
                   kEnvClientSecret + " (see `ov-mcp serve --help`)",
               cause);
}

}  // namespace

Result<void> SaveWithOptions(keyring::Store& store, const Credentials& record, SaveOptions options,
                             std::string_view profile) {
  // Normalisation runs before any write, so a record it rejects never reaches store.Set.
  auto normalized = NormalizeCredentials(record, options.AllowLocalHTTP);
  if (!normalized) return Fail(normalized.error());
  if (auto ok = store.Set(kService, AccountOf(profile), EncodeJSON(*normalized)); !ok) {
    return Fail(storeError("writing to keychain: ", ok.error()));
  }
  return {};
}

Result<void> Save(keyring::Store& store, const Credentials& record, std::string_view profile) {
  return SaveWithOptions(store, record, SaveOptions{record.AllowLocalHTTP}, profile);
}

Result<Credentials> Load(keyring::Store& store, std::string_view profile) {
  auto secret = store.Get(kService, AccountOf(profile));
  if (!secret) {
    if (secret.error().Is(keyring::kNotFound)) {
      // The default profile gets a message without a profile name; a named one gets its name and
      // the matching login command.
      if (profile.empty()) return Fail("no credentials stored; run `ov-mcp login`", kNoCredentials);
      return Fail("no credentials stored for profile " + std::string(profile) + "; run `" + LoginCommand(profile) + "`",
                  kNoCredentials);
    }
    return Fail(storeError("reading from keychain: ", secret.error()));
  }
  auto record = DecodeJSON(*secret);
  if (!record) return Wrap("decoding stored credentials: ", record.error());
  // The record's own stored flag is used, so a record saved with the opt-in loads with it.
  auto normalized = NormalizeCredentials(*record, record->AllowLocalHTTP);
  if (normalized) return normalized;
  // This test runs only after normalisation has failed; a legacy host that still normalises loads
  // normally.
  if (isLegacyLocalHTTPHost(record->Host)) {
    return Fail(Error("validating stored credentials: local HTTP host " + Quote(record->Host) +
                          " now requires an explicit opt-in; run `" + LoginCommand(profile) +
                          " --allow-local-http --host " + record->Host + "` to re-save local development credentials",
                      normalized.error()));
  }
  return Wrap("validating stored credentials: ", normalized.error());
}

Result<void> Delete(keyring::Store& store, std::string_view profile) {
  auto ok = store.Delete(kService, AccountOf(profile));
  // kNotFound counts as success, so deleting an absent profile, or deleting twice, returns
  // success.
  if (!ok && !ok.error().Is(keyring::kNotFound)) return Wrap("deleting from keychain: ", ok.error());
  return {};
}

Result<std::vector<std::string>> Profiles(keyring::Store& store) {
  auto accounts = store.Accounts(kService);
  if (!accounts) return Fail(storeError("listing keychain entries: ", accounts.error()));
  std::vector<std::string> profiles;
  // Sorted accounts put "credentials" before every "credentials:NAME", in name order.
  for (const auto& account : *accounts) {
    // Accounts not shaped by AccountOf are skipped, including "credentials:default" and invalid
    // names.
    if (auto profile = ProfileOfAccount(account)) profiles.push_back(std::move(*profile));
  }
  return profiles;
}

}  // namespace ovmcp::credstore
