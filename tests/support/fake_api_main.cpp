// fake-api: the canned fake API as a process, for scripts, end-to-end tests and benchmarks.
// Prints its port on the first line of standard output, then serves until SIGINT or SIGTERM
// (or, with --exit-on-stdin-eof, until its standard input ends).
//
//   fake-api [--client-id ID] [--client-secret SECRET] [--access-token TOKEN]
//            [--require-bearer] [--big-bytes N] [--exit-on-stdin-eof]
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "support/fake_api.hpp"

int main(int argc, char** argv) {
  using namespace ovmcp::testsupport;
  TokenEndpoint token;
  bool requireBearer = false;
  bool exitOnEOF = false;
  std::size_t bigBytes = 4194304;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "fake-api: " << arg << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--client-id") {
      token.clientId = value();
    } else if (arg == "--client-secret") {
      token.clientSecret = value();
    } else if (arg == "--access-token") {
      token.accessToken = value();
    } else if (arg == "--require-bearer") {
      requireBearer = true;
    } else if (arg == "--big-bytes") {
      bigBytes = std::stoull(value());
    } else if (arg == "--exit-on-stdin-eof") {
      exitOnEOF = true;
    } else {
      std::cerr << "fake-api: unknown argument " << arg << "\n";
      return 2;
    }
  }

  // Signals are taken by sigwait below; block them before any thread starts.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  FakeApi api;
  api.SetToken(token);
  if (requireBearer) api.RequireBearer(token.accessToken);
  api.AddCannedRoutes(bigBytes);
  std::printf("%d\n", api.Port());
  std::fflush(stdout);

  if (exitOnEOF) {
    std::thread([] {
      char buf[256];
      while (read(0, buf, sizeof buf) > 0) {
      }
      kill(getpid(), SIGTERM);
    }).detach();
  }
  int sig = 0;
  sigwait(&set, &sig);
  return 0;
}
