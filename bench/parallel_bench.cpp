// Simultaneous tool calls against an API that answers each request after 100 ms: batches of 1,
// 3 and 8 calls written at once, served with --parallel=1 and with --parallel=8, side by side
// in one run. Each batch's wall time (until its last reply) is given as a ratio to one call.
// It ends with one summary line and never fails.
//
//   bench-parallel [--login] [-- PROGRAM ARGS...]
//
// PROGRAM defaults to the gateway harness; "{base}" in ARGS becomes the fake API's base URL and
// "--parallel=N" is added last. --login first stores the fake API's client in the system
// credential store (run it in a private keyring session), so that `-- ov-mcp serve` runs the
// real command.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "credstore/store.hpp"
#include "platform/keyring/keyring.hpp"
#include "support/fake_api.hpp"

#include "child.hpp"
#include "server_command.hpp"
#include "stats.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

constexpr auto kApiDelay = std::chrono::milliseconds(100);
constexpr int kRounds = 7;
const int kBatches[] = {1, 3, 8};
const int kModes[] = {1, 8};

std::string callLine(int id) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
         R"(,"method":"tools/call","params":{"name":"ApplicationsGet","arguments":{"appId":"app-)" +
         std::to_string(id) + R"("}}})";
}

// The median wall time of a batch of `n` calls written at once, in ms.
double batch(Child& server, int n, int& id, bool& failed) {
  std::vector<double> samples;
  for (int r = 0; r < kRounds; ++r) {
    std::string lines;
    for (int i = 0; i < n; ++i) lines += callLine(++id) + "\n";
    const auto t0 = Clock::now();
    server.Write(lines);
    for (int i = 0; i < n; ++i) {
      if (server.Receive().find(R"("isError")") != std::string_view::npos) failed = true;
    }
    samples.push_back(Millis(Clock::now() - t0).count());
  }
  return median(samples);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ovmcp;
  const auto cmd = ServerCommand::Parse(argc, argv);
  testsupport::FakeApi api({.keepAliveSeconds = 30});
  const std::string base = api.BaseURL();
  api.Handle("GET", "/api/apps/v1/*", [](const httplib::Request& req, httplib::Response& res) {
    std::this_thread::sleep_for(kApiDelay);
    res.set_content(R"({"id":")" + req.path.substr(13) + R"(","name":"Slack"})", "application/json; charset=utf-8");
  });
  std::shared_ptr<keyring::Store> store;
  if (!cmd.StoreLogin(base, "parallel benchmark", store)) return 0;
  std::printf("parallel benchmark: %s against an API answering after %lld ms, %d rounds per batch\n",
              cmd.args[0].c_str(), static_cast<long long>(kApiDelay.count()), kRounds);

  std::string summary;
  bool failed = false;
  for (const int mode : kModes) {
    auto argv = cmd.For(base);
    argv.push_back("--parallel=" + std::to_string(mode));
    Child server(argv);
    int id = 0;
    batch(server, 1, id, failed);  // warm-up: the token, the first connections
    batch(server, 8, id, failed);
    double one = 0;
    summary += "  --parallel=" + std::to_string(mode) + ":";
    for (const int n : kBatches) {
      const double ms = batch(server, n, id, failed);
      if (n == 1) one = ms;
      std::printf("--parallel=%d  %d simultaneous call(s)  %7.1f ms  %5.2fx one call\n", mode, n, ms, ms / one);
      if (n > 1) {
        char part[64];
        std::snprintf(part, sizeof part, " %d calls %.2fx", n, ms / one);
        summary += part;
      }
    }
    server.Finish();
  }
  std::printf("\nsummary: wall time of simultaneous calls as a ratio to one call (goal with --parallel=8: 1.1)%s%s\n",
              summary.c_str(), failed ? "  (some calls failed)" : "");
  if (store) (void)credstore::Delete(*store);
  return 0;
}
