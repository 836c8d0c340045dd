#pragma once
// Credentials given in the environment instead of the OS credential store, for machines where
// no store can be reached (a remote shell, a container, a CI job). Together OVMCP_CLIENT_ID and
// OVMCP_CLIENT_SECRET stand for a stored record: the same host rules and limits apply, and
// while they are set the store is never touched.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "credstore/credentials.hpp"
#include "credstore/profile.hpp"
#include "credstore/variables.hpp"
#include "platform/keyring/keyring.hpp"

namespace ovmcp::credstore {

// A variable's value ("" when set to nothing), or nothing when it is not set.
using LookupEnv = std::function<std::optional<std::string>(std::string_view name)>;

// The record the variables stand for, normalised as Load returns one; nothing when the client
// id and secret are both unset or empty (and so are the host and the opt-in). Each variable
// is read once. Errors name the variable at fault and never show the secret.
Result<std::optional<Credentials>> FromEnvironment(const LookupEnv& lookup);

// Where a record came from.
enum class Origin { Store, Environment };

struct Loaded {
  Credentials record;
  Origin origin = Origin::Store;
};

// The record of the environment when the variables give one, else Load(store, profile.Name).
// An empty lookup reads the store alone. A profile chosen explicitly while OVMCP_CLIENT_ID or
// OVMCP_CLIENT_SECRET is set is an error naming both, not a silent choice of one.
Result<Loaded> LoadFromEnvironmentOrStore(keyring::Store& store, const LookupEnv& lookup,
                                          const ProfileChoice& profile = {});

// The profile chosen by the flag's value (when given) or by OVMCP_PROFILE.
Result<ProfileChoice> ChooseProfile(const std::optional<std::string>& flag, const LookupEnv& lookup);

}  // namespace ovmcp::credstore
