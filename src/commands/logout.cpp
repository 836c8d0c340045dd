#include <ostream>

#include "commands/commands.hpp"
#include "commands/credential_env.hpp"
#include "credstore/store.hpp"

namespace ovmcp::commands {

cli::Command logoutCmd(CredentialEnv env) {
  cli::Command c;
  c.use = "logout";
  c.shortHelp = "Remove stored credentials from the OS keychain";
  c.action = [env](cli::Invocation& inv) -> Result<void> {
    if (auto ok = credstore::Delete(*env.keyring); !ok) return ok;
    inv.streams.out << "Credentials removed\n";
    return {};
  };
  return c;
}

cli::Command logoutCmd() { return logoutCmd(DefaultCredentialEnv()); }

}  // namespace ovmcp::commands
