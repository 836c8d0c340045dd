#include <ostream>

#include "commands/commands.hpp"
#include "commands/credential_deps.hpp"
#include "credstore/store.hpp"

namespace ovmcp::commands {

cli::Command logoutCmd(CredentialDeps deps) {
  cli::Command c;
  c.use = "logout";
  c.shortHelp = "Remove stored credentials from the OS keychain";
  c.action = [deps](cli::Invocation& inv) -> Result<void> {
    if (auto ok = credstore::Delete(*deps.keyring); !ok) return ok;
    inv.streams.out << "Credentials removed\n";
    return {};
  };
  return c;
}

cli::Command logoutCmd() { return logoutCmd(DefaultCredentialDeps()); }

}  // namespace ovmcp::commands
