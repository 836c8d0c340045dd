#pragma once
// --profile, of login, logout, status, serve, install and uninstall: which stored record a
// command works on, the default one unless a profile is named here or in OVMCP_PROFILE.
#include <memory>
#include <optional>
#include <string>

#include "credstore/environment.hpp"
#include "platform/cli/command.hpp"
#include "platform/keyring/keyring.hpp"

namespace ovmcp::commands {

// The flag, completing the names of the profiles in `store` (made only when completion asks).
cli::Flag profileFlag(std::string help, std::function<std::shared_ptr<keyring::Store>()> store);

// The flag's value when given, checked ("" when it names the default record).
Result<std::optional<std::string>> profileFlagValue(const cli::Invocation& inv);

// The profile chosen by the flag's checked value, else by OVMCP_PROFILE.
Result<credstore::ProfileChoice> chosenProfile(const std::optional<std::string>& flagValue,
                                               const credstore::LookupEnv& lookup);
// Both in one: an error for a name that breaks the rule, before the command has done anything.
Result<credstore::ProfileChoice> chosenProfile(const cli::Invocation& inv, const credstore::LookupEnv& lookup);

// " (profile NAME)" after a message about a named profile's record, "" for the default one,
// whose messages stay as they always were.
std::string profileNote(std::string_view profile);

// OVMCP_PROFILE, as help lists it.
cli::EnvVar profileVariable();

}  // namespace ovmcp::commands
