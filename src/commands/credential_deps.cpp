/*
 * Builds the real dependencies that the credential commands run with. Also builds the help entries
 * for the environment variables that let serve and status take credentials from the environment
 * instead of the store.
 */
#include "commands/credential_deps.hpp"

#include "platform/sys/console.hpp"
#include "platform/sys/env.hpp"

namespace ovmcp::commands {

CredentialDeps DefaultCredentialDeps() {
  // The fields follow CredentialDeps' order: keyring, secret reader, auth options, environment
  // lookup. auth::Options is value-initialised, so its own defaults apply.
  return CredentialDeps{keyring::System(), sys::ReadSecretLine, auth::Options{}, sys::LookupEnv};
}

std::vector<cli::EnvVar> CredentialVariables() {
  using namespace std::string_literals;
  return {
      {credstore::kEnvClientID, "OAuth client ID; set with "s + credstore::kEnvClientSecret +
                                    ", serve and status use these credentials\ninstead of the stored ones and "
                                    "never read the credential store"},
      {credstore::kEnvClientSecret, "OAuth client secret that goes with "s + credstore::kEnvClientID},
      {credstore::kEnvHost, "API host for them (default " + credstore::ProductionHosts().front() + "), one of:\n" +
                                credstore::ProductionHostList()},
      {credstore::kEnvAllowLocalHTTP,
       "1 allows an http://localhost or loopback "s + credstore::kEnvHost + " for local development"},
  };
}

}  // namespace ovmcp::commands
