#pragma once
// The command line of the benchmarks that start a server: [--login] [-- PROGRAM ARGS...].
// PROGRAM defaults to the gateway harness given the fake API's base URL; "{base}" in ARGS
// becomes that URL. --login stores the fake API's client in the system credential store first,
// so that `-- ov-mcp serve` runs the real command.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "credstore/store.hpp"
#include "platform/keyring/keyring.hpp"

struct ServerCommand {
  std::vector<std::string> args{OVMCP_HARNESS, "{base}"};
  bool login = false;

  static ServerCommand Parse(int argc, char** argv) {
    ServerCommand c;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--login") c.login = true;
      if (arg == "--") {
        c.args.assign(argv + i + 1, argv + argc);
        break;
      }
    }
    return c;
  }

  // The program and its arguments for an API at `base`.
  std::vector<std::string> For(const std::string& base) const {
    std::vector<std::string> out;
    for (std::string a : args) {
      if (const auto at = a.find("{base}"); at != std::string::npos) a.replace(at, 6, base);
      out.push_back(a);
    }
    return out;
  }

  // With --login, the store that now holds the fake API's client (delete it when done); false
  // when it could not be stored, which `benchmark` reports as a skip.
  bool StoreLogin(const std::string& base, const char* benchmark, std::shared_ptr<ovmcp::keyring::Store>& store) const {
    if (!login) return true;
    store = ovmcp::keyring::System();
    if (auto saved = ovmcp::credstore::Save(*store, {"test-client", "test-secret", base, true}); !saved) {
      std::printf("%s skipped: cannot store credentials: %s\n", benchmark, saved.error().message().c_str());
      return false;
    }
    return true;
  }
};
