// fake-api: the canned fake API as a process, for scripts, end-to-end tests and benchmarks;
// with --realistic, the realistic data of realistic_api.hpp instead (--records N gives every
// collection N records, --compact serves JSON without indentation).
// Prints its port on the first line of standard output, then serves until SIGINT or SIGTERM
// (Ctrl-C on Windows) or, with --exit-on-stdin-eof, until its standard input ends. A held
// reply (GET /api/apps/v1/gate-NAME) prints "held PATH" on a line when it starts and "gone PATH"
// when its client goes away.
//
//   fake-api [--client-id ID] [--client-secret SECRET] [--access-token TOKEN]
//            [--require-bearer] [--big-bytes N] [--exit-on-stdin-eof]
//            [--rate-limit PER_SECOND [--retry-after-date]]
//            [--realistic [--records N] [--compact] [--seed N]]
#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/arguments.hpp"
#include "support/fake_api.hpp"
#include "support/realistic_api.hpp"

int main(int argc, char** argv) {
  using namespace ovmcp::testsupport;
  TokenEndpoint token;
  bool requireBearer = false;
  bool exitOnEOF = false;
  std::size_t bigBytes = 4194304;
  bool realistic = false;
  std::optional<RateLimit> rateLimit;
  bool retryAfterDate = false;
  RealisticOptions realisticOptions;
  const std::vector<std::string> args = ovmcp::sys::ProgramArguments(argc, argv);  // UTF-8 on Windows too
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) {
        std::cerr << "fake-api: " << arg << " needs a value\n";
        std::exit(2);
      }
      return args[++i];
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
    } else if (arg == "--realistic") {
      realistic = true;
    } else if (arg == "--records") {
      realisticOptions.records = std::stoull(value());
    } else if (arg == "--compact") {
      realisticOptions.compact = true;
    } else if (arg == "--seed") {
      realisticOptions.seed = std::stoull(value());
    } else if (arg == "--rate-limit") {
      const double perSecond = std::stod(value());
      rateLimit = RateLimit{.perSecond = perSecond, .burst = static_cast<int>(perSecond)};
    } else if (arg == "--retry-after-date") {
      retryAfterDate = true;
    } else if (arg == "--exit-on-stdin-eof") {
      exitOnEOF = true;
    } else {
      std::cerr << "fake-api: unknown argument " << arg << "\n";
      return 2;
    }
  }

#ifndef _WIN32
  // Signals are taken by sigwait below; block them before any thread starts.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
#endif

  FakeApi api;
  api.SetToken(token);
  if (requireBearer) api.RequireBearer(token.accessToken);
  if (rateLimit) {
    rateLimit->retryAfterDate = retryAfterDate;
    api.LimitRate(*rateLimit);
  }
  if (realistic) {
    AddRealisticRoutes(api, realisticOptions);
  } else {
    api.AddCannedRoutes(bigBytes);
  }
  api.OnHeldReply([](const std::string& event, const std::string& path) {
    std::printf("%s %s\n", event.c_str(), path.c_str());
    std::fflush(stdout);
  });
  std::printf("%d\n", api.Port());
  std::fflush(stdout);

#ifdef _WIN32
  if (exitOnEOF) {
    while (std::cin.get() != std::char_traits<char>::eof()) {
    }
    return 0;
  }
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
#else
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
#endif
}
