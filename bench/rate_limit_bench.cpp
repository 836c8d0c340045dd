// Tool calls against an API with a rate limit: a token bucket of 10 requests a second (burst
// 10) that answers 429 with Retry-After when it is empty. One server with --parallel=8 gets 100
// calls from a client that keeps 8 in flight, once with --rate-limit-wait=20 and once without.
// It prints, for each run, the calls that failed, the requests the API saw, the requests that
// came before the moment a Retry-After had named, and the wall time against the ideal 10 s
// (100 calls at 10 a second). It never fails.
//
//   bench-rate-limit [--login] [--date] [-- PROGRAM ARGS...]
//
// PROGRAM defaults to the gateway harness; "{base}" in ARGS becomes the fake API's base URL.
// --login first stores the fake API's client in the system credential store (run it in a
// private keyring session), so that `-- ov-mcp serve` runs the real command. --date makes the
// API name the moment as an HTTP-date instead of in seconds.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "credstore/store.hpp"
#include "platform/keyring/keyring.hpp"
#include "support/fake_api.hpp"

#include "child.hpp"
#include "server_command.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCalls = 100;
constexpr int kInFlight = 8;
constexpr double kRate = 10;

std::string callLine(int id) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
         R"(,"method":"tools/call","params":{"name":"ApplicationsGet","arguments":{"appId":"app-)" +
         std::to_string(id) + R"("}}})";
}

struct Run {
  int failed = 0;
  ovmcp::testsupport::RateLimitCounts api;
  double seconds = 0;
};

Run run(const ServerCommand& cmd, const std::string& base, ovmcp::testsupport::FakeApi& api, bool date,
        const std::vector<std::string>& flags) {
  auto argv = cmd.For(base);
  argv.insert(argv.end(), flags.begin(), flags.end());
  Child server(argv);
  server.Send(R"({"jsonrpc":"2.0","id":0,"method":"ping"})");  // started before the clock runs
  server.Receive();
  api.LimitRate({.perSecond = kRate, .burst = static_cast<int>(kRate), .retryAfterDate = date});
  Run r;
  const auto t0 = Clock::now();
  int sent = 0;
  std::string batch;
  while (sent < kInFlight) batch += callLine(++sent) + "\n";
  server.Write(batch);
  for (int received = 0; received < kCalls; ++received) {
    if (server.Receive().find(R"("isError":true)") != std::string_view::npos) ++r.failed;
    if (sent < kCalls) server.Send(callLine(++sent));
  }
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  r.api = api.RateLimited();
  server.Finish();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ovmcp;
  const auto cmd = ServerCommand::Parse(argc, argv);
  bool date = false;
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) date = date || std::strcmp(argv[i], "--date") == 0;
  std::shared_ptr<keyring::Store> store;
  std::printf(
      "rate-limit benchmark: %s, %d calls, %d in flight, --parallel=8, against a token bucket of %.0f/s "
      "(burst %.0f) naming the wait %s\n",
      cmd.args[0].c_str(), kCalls, kInFlight, kRate, kRate, date ? "as an HTTP-date" : "in seconds");
  std::string summary;
  for (const bool wait : {true, false}) {
    testsupport::FakeApi api({.keepAliveSeconds = 30});
    api.AddCannedRoutes(1024);
    if (!cmd.StoreLogin(api.BaseURL(), "rate-limit benchmark", store)) return 0;
    std::vector<std::string> flags = {"--parallel=8"};
    if (wait) flags.push_back("--rate-limit-wait=20");
    const Run r = run(cmd, api.BaseURL(), api, date, flags);
    const double ideal = kCalls / kRate;
    std::printf("%-24s  failed %3d of %d  API requests %3d (%d refused)  early %d  wall %5.2f s (%.2fx ideal)\n",
                wait ? "--rate-limit-wait=20" : "without the flag", r.failed, kCalls, r.api.accepted + r.api.refused,
                r.api.refused, r.api.early, r.seconds, r.seconds / ideal);
    char part[160];
    std::snprintf(part, sizeof part, "  %s: %d failed, %d requests, %d early, %.2fx ideal;",
                  wait ? "with the flag" : "without", r.failed, r.api.accepted + r.api.refused, r.api.early,
                  r.seconds / ideal);
    summary += part;
    if (store) (void)credstore::Delete(*store);
  }
  std::printf("\nsummary (goals with the flag: 0 failed, at most 110 requests, 0 early, within 1.3x):%s\n",
              summary.c_str());
  return 0;
}
