#pragma once
// Runs a credential command in-process with in-memory streams and an in-memory keyring.
#include <map>
#include <sstream>
#include <string>

#include "commands/credential_deps.hpp"
#include "credstore/store.hpp"
#include "support/fake_tool.hpp"
#include "support/scoped.hpp"

namespace ovmcp::testsupport {

struct CommandRun {
  std::string out;
  std::string err;
  Result<void> result;

  // The error message, or "ok".
  std::string outcome() const { return result ? "ok" : result.error().message(); }
};

inline CommandRun runCommand(const cli::Command& cmd, std::map<std::string, std::string, std::less<>> flags,
                             std::istream& in) {
  std::ostringstream out, err;
  cli::Invocation inv{{}, std::move(flags), cli::Streams{in, out, err}, Context()};
  CommandRun run{{}, {}, cmd.action(inv)};
  run.out = out.str();
  run.err = err.str();
  return run;
}

inline CommandRun runCommand(const cli::Command& cmd, std::map<std::string, std::string, std::less<>> flags = {},
                             const std::string& input = "") {
  std::istringstream in(input);
  return runCommand(cmd, std::move(flags), in);
}

// Process environment variables for a command, by name; absent ones are unset.
using Variables = std::map<std::string, std::string, std::less<>>;

inline credstore::LookupEnv lookupIn(Variables vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// An environment with an in-memory keyring, a console that must not be read, and the given
// process environment (none of the credential variables by default).
inline commands::CredentialDeps testDeps(std::shared_ptr<keyring::MemoryStore> store, Variables vars = {}) {
  commands::CredentialDeps deps;
  deps.keyring = std::move(store);
  deps.readSecretLine = []() -> Result<std::string> { return Fail("the console must not be read"); };
  deps.lookupEnv = lookupIn(std::move(vars));
  return deps;
}

inline std::string storedRecord(keyring::Store& store) {
  auto s = store.Get(credstore::kService, credstore::kAccount);
  return s ? *s : "<none>";
}

}  // namespace ovmcp::testsupport
