#pragma once
// What the credential commands (login, logout, status, serve) take from the machine. The
// defaults are the real ones; tests replace them to run the commands in-process.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "auth/auth.hpp"
#include "credstore/environment.hpp"
#include "platform/cli/command.hpp"
#include "platform/keyring/keyring.hpp"

namespace ovmcp::commands {

struct CredentialDeps {
  std::shared_ptr<keyring::Store> keyring;
  // Reads one line from the console without echo (login's secret prompt).
  std::function<Result<std::string>()> readSecretLine;
  // Clock and base transport of token sources and authenticated clients.
  auth::Options auth;
  // The process environment, where serve and status look for credentials first.
  credstore::LookupEnv lookupEnv;
};

// A child context with a deadline, released when the scope ends on whatever path.
class ScopedDeadline {
 public:
  ScopedDeadline(const Context& parent, Context::Clock::duration timeout) : ctx(parent.WithTimeout(timeout)) {}
  ~ScopedDeadline() { ctx.Cancel(); }
  ScopedDeadline(const ScopedDeadline&) = delete;
  ScopedDeadline& operator=(const ScopedDeadline&) = delete;
  const Context ctx;
};

// The OS credential store, the real console, the wall clock, the default HTTP transport and
// the process environment.
CredentialDeps DefaultCredentialDeps();

// The variables that give serve and status their credentials, for their help.
std::vector<cli::EnvVar> CredentialVariables();

cli::Command loginCmd(CredentialDeps deps);
cli::Command logoutCmd(CredentialDeps deps);
cli::Command statusCmd(CredentialDeps deps);
cli::Command serveCmd(CredentialDeps deps);
cli::Command profilesCmd(CredentialDeps deps);

}  // namespace ovmcp::commands
