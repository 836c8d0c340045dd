#include "credstore/environment.hpp"

#include "credstore/store.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::credstore {
namespace {

const std::string kBoth = std::string(kEnvClientID) + " and " + kEnvClientSecret;

// The rules a value must pass before it is used: what a stored record can hold, and what a
// typed one may be. The message names the variable, never the value.
Result<void> checkValue(const char* name, std::string_view value) {
  if (value.size() > keyring::kMaxSecretBytes) {
    return Fail(std::string(name) + " is too long (at most " + std::to_string(keyring::kMaxSecretBytes) + " bytes)");
  }
  if (!utf8::Valid(value)) return Fail(std::string(name) + " is not valid UTF-8");
  // No control character belongs in an id, a secret or a host, and a line break in one usually
  // means a file was read into the variable with its last line's end.
  if (utf8::HasControl(value)) return Fail(std::string(name) + " contains a control character");
  return {};
}

std::string describeUnset(const char* name, const std::optional<std::string>& value) {
  return std::string(name) + (value ? " is empty" : " is not set");
}

}  // namespace

Result<std::optional<Credentials>> FromEnvironment(const LookupEnv& lookup) {
  const auto id = lookup(kEnvClientID);
  const auto secret = lookup(kEnvClientSecret);
  const auto host = lookup(kEnvHost);
  const auto allow = lookup(kEnvAllowLocalHTTP);
  const bool hasID = id && !id->empty();
  const bool hasSecret = secret && !secret->empty();

  if (!hasID && !hasSecret) {
    // A host or opt-in alone would be ignored in favour of the stored record's: say so.
    for (const auto& [name, value] : {std::pair{kEnvHost, &host}, std::pair{kEnvAllowLocalHTTP, &allow}}) {
      if (*value && !(*value)->empty()) {
        return Fail(std::string(name) + " is set but " + kBoth + " are not; set both to use credentials from the " +
                    "environment, or unset " + name + " to use the stored ones");
      }
    }
    return std::nullopt;
  }
  if (!hasSecret) {
    return Fail(std::string(kEnvClientID) + " is set but " + describeUnset(kEnvClientSecret, secret) +
                "; set both to use credentials from the environment");
  }
  if (!hasID) {
    return Fail(std::string(kEnvClientSecret) + " is set but " + describeUnset(kEnvClientID, id) +
                "; set both to use credentials from the environment");
  }
  if (auto ok = checkValue(kEnvClientID, *id); !ok) return Fail(ok.error());
  if (auto ok = checkValue(kEnvClientSecret, *secret); !ok) return Fail(ok.error());

  bool allowLocalHTTP = false;
  if (allow && !allow->empty()) {
    if (*allow != "0" && *allow != "1") return Fail(std::string(kEnvAllowLocalHTTP) + " must be 1 or 0");
    allowLocalHTTP = *allow == "1";
  }
  std::string hostText = host && !host->empty() ? *host : ProductionHosts().front();
  if (hostText.size() > keyring::kMaxSecretBytes) {
    return Fail(std::string(kEnvHost) + " is too long (at most " + std::to_string(keyring::kMaxSecretBytes) +
                " bytes)");
  }
  auto record = NormalizeCredentials({*id, *secret, std::move(hostText), false}, allowLocalHTTP);
  if (!record) return Wrap(std::string(kEnvHost) + ": ", record.error());
  // What could not be stored is not accepted from here either.
  if (EncodeJSON(*record).size() > keyring::kMaxSecretBytes) {
    return Fail(kBoth + " are too long together: a credential record holds at most " +
                std::to_string(keyring::kMaxSecretBytes) + " bytes");
  }
  return std::optional<Credentials>(std::move(*record));
}

Result<ProfileChoice> ChooseProfile(const std::optional<std::string>& flag, const LookupEnv& lookup) {
  return PickProfile(flag, lookup && !flag ? lookup(kEnvProfile) : std::nullopt);
}

Result<Loaded> LoadFromEnvironmentOrStore(keyring::Store& store, const LookupEnv& lookup,
                                          const ProfileChoice& profile) {
  if (lookup && profile.Explicit()) {
    for (const char* name : {kEnvClientID, kEnvClientSecret}) {
      if (const auto value = lookup(name); !value || value->empty()) continue;
      const bool byFlag = profile.Source == kProfileFlag;
      const std::string chosen = byFlag ? std::string(kProfileFlag) + " " + DisplayName(profile.Name)
                                        : std::string(kEnvProfile) + "=" + DisplayName(profile.Name);
      return Fail(chosen + " chooses a stored profile, but " + name + " gives credentials from the environment; " +
                  "unset " + kBoth + " to use the profile, or " + (byFlag ? "drop " : "unset ") + profile.Source +
                  " to use the environment's");
    }
  }
  if (lookup) {
    auto fromEnv = FromEnvironment(lookup);
    if (!fromEnv) return Fail(fromEnv.error());
    if (*fromEnv) return Loaded{std::move(**fromEnv), Origin::Environment};
  }
  auto record = Load(store, profile.Name);
  if (!record) return Fail(record.error());
  return Loaded{std::move(*record), Origin::Store};
}

}  // namespace ovmcp::credstore
