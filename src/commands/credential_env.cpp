/*
 * Builds a CredentialEnv from the system credential store, the console's line reader and default
 * auth options.
 */
#include "commands/credential_env.hpp"

#include "platform/sys/console.hpp"

namespace ovmcp::commands {

CredentialEnv DefaultCredentialEnv() { return CredentialEnv{keyring::System(), sys::ReadSecretLine, auth::Options{}}; }

}  // namespace ovmcp::commands
