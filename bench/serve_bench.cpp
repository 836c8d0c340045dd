// The real `ov-mcp serve` started the way an agent starts it, measured beside what its
// credential lookup alone costs, in the same run:
//   - process start to the tools/list reply of `ov-mcp serve`,
//   - process start to the end of the lookup in a lean program that does nothing else
//     (bench-keyring-lookup),
//   - spawn and exit of /bin/true, for scale.
// The goal: serve's start-up costs at most 3 ms more than the lookup. It prints figures and
// never fails. Needs a Secret Service, so run it in a private keyring session:
//
//   tests/e2e/credentials/with_keyring.sh bench-serve <ov-mcp>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "credstore/store.hpp"
#include "platform/keyring/keyring.hpp"
#include "support/fake_api.hpp"

#include "child.hpp"
#include "stats.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

const std::string kOpening =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})"
    "\n"
    R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
    "\n"
    R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"
    "\n";

double serveToToolsList(const std::string& ovmcp, bool& ok) {
  const auto t0 = Clock::now();
  Child c({ovmcp, "serve"});
  c.Write(kOpening);
  ok = !c.Receive().empty() && !c.Receive().empty();
  const double ms = millis(Clock::now() - t0);
  ok = c.Finish() == 0 && ok;
  return ms;
}

// Start until the first line of output (or the end, for programs that print nothing).
double startToFirstLine(const std::vector<std::string>& argv, bool& ok) {
  const auto t0 = Clock::now();
  Child c(argv);
  c.Receive();
  const double ms = millis(Clock::now() - t0);
  ok = c.Finish() == 0;
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ovmcp;
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench-serve <ov-mcp>  (inside tests/e2e/credentials/with_keyring.sh)\n");
    return 0;
  }
  const std::string ovmcp = argv[1];

  testsupport::FakeApi api;
  api.AddCannedRoutes(1024);
  const auto store = keyring::System();
  const auto cold = Clock::now();
  if (auto saved = credstore::Save(*store, {"test-client", "test-secret", api.BaseURL(), true}); !saved) {
    std::printf("serve benchmark skipped: cannot store credentials: %s\n", saved.error().message().c_str());
    return 0;
  }
  const double firstSave = millis(Clock::now() - cold);
  const auto warm = Clock::now();
  (void)store->Get(credstore::kService, credstore::kAccount);
  const double warmLookup = millis(Clock::now() - warm);
  std::printf("serve benchmark: %s against %s\n\n", ovmcp.c_str(), api.BaseURL().c_str());

  // Interleaved, so that all three see the same machine state.
  std::vector<double> serve, lookup, trueOnly;
  bool allOk = true;
  for (int i = 0; i < 43; ++i) {
    bool ok1 = true, ok2 = true, ok3 = true;
    const double s = serveToToolsList(ovmcp, ok1);
    const double l = startToFirstLine({OVMCP_LOOKUP}, ok2);
    const double t = startToFirstLine({"/bin/true"}, ok3);
    allOk = allOk && ok1 && ok2 && ok3;
    if (i < 3) continue;  // warm-up
    serve.push_back(s);
    lookup.push_back(l);
    trueOnly.push_back(t);
  }
  std::printf("serve: start to tools/list reply   median %6.2f ms   p90 %6.2f ms\n", median(serve),
              percentile(serve, 0.9));
  std::printf("bare Secret Service lookup process median %6.2f ms   p90 %6.2f ms\n", median(lookup),
              percentile(lookup, 0.9));
  std::printf("spawn and exit of /bin/true        median %6.2f ms\n", median(trueOnly));
  std::printf("in this process: first keyring call (connects) %.2f ms, a lookup on the open connection %.2f ms\n",
              firstSave, warmLookup);
  const double overhead = median(serve) - median(lookup);
  std::printf("\nserve beyond the lookup: %.2f ms (goal: at most 3 ms)%s%s\n", overhead,
              overhead <= 3 ? "" : "   ABOVE GOAL", allOk ? "" : "   (some runs failed!)");
  (void)credstore::Delete(*store);
  return 0;
}
