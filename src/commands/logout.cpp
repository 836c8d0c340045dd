/*
 * Defines logout, which deletes the stored record of the chosen profile (the default one unless a
 * profile is named) and reports the removal.
 */
#include <ostream>

#include "commands/commands.hpp"
#include "commands/credential_deps.hpp"
#include "commands/profile_flag.hpp"
#include "credstore/store.hpp"

namespace ovmcp::commands {

cli::Command logoutCmd(CredentialDeps deps) {
  cli::Command c;
  c.use = "logout";
  c.shortHelp = "Remove stored credentials from the OS keychain";
  c.flags = {profileFlag("Remove this profile's credentials alone", [store = deps.keyring] { return store; })};
  c.environment = {profileVariable()};
  // deps is copied into the lambda, whose shared keyring pointer keeps the store alive for every
  // run.
  c.action = [deps](cli::Invocation& inv) -> Result<void> {
    // An invalid profile name fails before anything is deleted.
    auto profile = chosenProfile(inv, deps.lookupEnv);
    if (!profile) return Fail(profile.error());
    if (auto ok = credstore::Delete(*deps.keyring, profile->Name); !ok) return ok;
    inv.streams.out << "Credentials removed" << profileNote(profile->Name) << "\n";
    return {};
  };
  return c;
}

cli::Command logoutCmd() { return logoutCmd(DefaultCredentialDeps()); }

}  // namespace ovmcp::commands
