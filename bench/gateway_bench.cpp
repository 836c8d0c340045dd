// The gateway's costs beside the floors they stand on, measured side by side in one run
// against a fake API on 127.0.0.1 that serves gzip (the bodies are compressed once, up front):
//   - an audit-log list page of almost 4 MiB through tools/call, versus fetching it with a bare
//     libcurl keep-alive loop plus moving a reply line of the same size through a bare stdio
//     pipe child (bench-pipe-floor),
//   - a 120-byte record through tools/call, versus the same two floors,
//   - for both, the bare gateway (bench-pipe-floor given the URL), which does the fetch and the
//     reply line in one child: the least any stdio gateway on libcurl costs, in time and memory,
//   - the CPU time each of them spends per call,
//   - peak resident memory of the server (the kernel's figure) in a run of 4 MiB replies and in
//     a run of 10,000 small ones, and its resident memory after 1,100 and 10,000 small calls,
//   - process start to the tools/list reply.
// It ends with one summary line of ratios and never fails.
//
//   bench-gateway [--login] [-- PROGRAM ARGS...]
//
// PROGRAM defaults to the gateway harness; "{base}" in ARGS becomes the fake API's base URL.
// --login first stores the fake API's client in the system credential store (run it in a
// private keyring session: tests/e2e/credentials/with_keyring.sh), so that `-- ov-mcp serve`
// runs the real command.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "credstore/store.hpp"
#include "platform/keyring/keyring.hpp"
#include "support/fake_api.hpp"

#include "bare_curl.hpp"
#include "child.hpp"
#include "list_body.hpp"
#include "server_command.hpp"
#include "stats.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

constexpr std::size_t kBodyLimit = 4194304;
constexpr int kSmallCalls = 10000;
constexpr int kBigCalls = 21;

// CPU time of the calling thread: the libcurl loop's own, without the fake API's threads.
double threadCpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

double mib(long kib) { return static_cast<double>(kib) / 1024; }

const std::string kInitialize =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})";
const std::string kInitialized = R"({"jsonrpc":"2.0","method":"notifications/initialized"})";

std::string callLine(int id, const std::string& tool, const std::string& args) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":")" + tool +
         R"(","arguments":)" + args + "}}";
}

// A tool result that is not an error.
bool isResult(std::string_view reply) { return reply.ends_with(R"(,"type":"text"}]}})"); }

// One kind of call through the server and through the three floors, interleaved so that all
// four see the same machine state.
struct Figures {
  std::vector<double> server, curl, pipe, bare;              // microseconds per call
  std::vector<double> serverCpu, curlCpu, pipeCpu, bareCpu;  // CPU microseconds per call
  std::size_t replyBytes = 0;
  bool errors = false;
};

class Calls {
 public:
  Calls(Child& server, BareCurl& curl, Child& pipe, Child& bare, std::string tool, std::string args, std::string url)
      : server_(server),
        curl_(curl),
        pipe_(pipe),
        bare_(bare),
        tool_(std::move(tool)),
        args_(std::move(args)),
        url_(std::move(url)) {}

  // `rounds` rounds of `perRound` calls each way; each sample is one round's mean.
  Figures Run(int rounds, int perRound) {
    Figures f;
    for (int r = 0; r < rounds; ++r) {
      double cpu0 = server_.CpuMicros();
      auto t0 = Clock::now();
      for (int i = 0; i < perRound; ++i) {
        server_.Send(callLine(++id_, tool_, args_));
        const std::string_view reply = server_.Receive();
        f.replyBytes = reply.size();
        if (!isResult(reply)) f.errors = true;
      }
      f.server.push_back(Micros(Clock::now() - t0).count() / perRound);
      f.serverCpu.push_back((server_.CpuMicros() - cpu0) / perRound);

      cpu0 = threadCpuMicros();
      t0 = Clock::now();
      for (int i = 0; i < perRound; ++i) curl_.Get(url_);
      f.curl.push_back(Micros(Clock::now() - t0).count() / perRound);
      f.curlCpu.push_back((threadCpuMicros() - cpu0) / perRound);

      // A request line of the same length, asking for a reply line of the server's length.
      std::string request = std::to_string(f.replyBytes + 1) + ' ';
      request.resize(callLine(id_, tool_, args_).size(), ' ');
      timeLines(pipe_, request, perRound, f.pipe, f.pipeCpu);
      timeLines(bare_, request, perRound, f.bare, f.bareCpu);
    }
    return f;
  }

  // `n` request lines through a floor child: the mean time and CPU time per line.
  static void timeLines(Child& child, const std::string& request, int n, std::vector<double>& time,
                        std::vector<double>& cpu) {
    const double cpu0 = child.CpuMicros();
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
      child.Send(request);
      child.Receive();
    }
    time.push_back(Micros(Clock::now() - t0).count() / n);
    cpu.push_back((child.CpuMicros() - cpu0) / n);
  }

  // Calls through the server only.
  void Repeat(int n) {
    for (int i = 0; i < n; ++i) {
      server_.Send(callLine(++id_, tool_, args_));
      server_.Receive();
    }
  }

 private:
  Child& server_;
  BareCurl& curl_;
  Child& pipe_;
  Child& bare_;
  std::string tool_, args_, url_;
  int id_ = 10;
};

void initialize(Child& server) {
  server.Send(kInitialize);
  server.Receive();
  server.Send(kInitialized);
}

double startup(const std::vector<std::string>& argv) {
  std::vector<double> toList, spawnOnly;
  for (int i = 0; i < 30; ++i) {
    const auto t0 = Clock::now();
    Child c(argv);
    c.Send(kInitialize);
    c.Send(kInitialized);
    c.Send(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})");
    c.Receive();
    const bool listed = c.Receive().find("\"tools\":[") != std::string_view::npos;
    toList.push_back(Micros(Clock::now() - t0).count() / 1000);
    if (!listed) std::printf("  warning: unexpected tools/list reply\n");
  }
  for (int i = 0; i < 30; ++i) {
    const auto t0 = Clock::now();
    Child c({"/bin/true"});
    c.Finish();
    spawnOnly.push_back(Micros(Clock::now() - t0).count() / 1000);
  }
  std::printf("start to tools/list reply   median %7.2f ms   p90 %7.2f ms   (spawn and exit of /bin/true %.2f ms)\n",
              median(toList), percentile(toList, 0.9), median(spawnOnly));
  return median(toList);
}

// The server's memory at the end of a run (KiB) and the bare gateway's peak; both then end.
struct Memory {
  long rss, peak, anon, barePeak;
};
Memory finish(Child& server, Child& bare) {
  const Memory m{server.ResidentKiB(), server.PeakResidentKiB(), server.AnonResidentKiB(), bare.PeakResidentKiB()};
  server.Finish();
  bare.Finish();
  return m;
}

// The median over rounds of each round's ratio `of` / (`to` + `plus`): a round's figures are
// taken moments apart, so their ratio holds up when the machine's speed drifts between rounds.
double medianRatio(const std::vector<double>& of, const std::vector<double>& to, const std::vector<double>& plus = {}) {
  std::vector<double> ratios;
  for (std::size_t r = 0; r < of.size() && r < to.size(); ++r) {
    ratios.push_back(of[r] / (to[r] + (r < plus.size() ? plus[r] : 0)));
  }
  return median(ratios);
}

void report(const char* what, const Figures& f, const char* unit, double scale) {
  const auto row = [&](const char* label, const std::vector<double>& server, const std::vector<double>& curl,
                       const std::vector<double>& pipe, const std::vector<double>& bare) {
    std::printf("%-26s server %8.2f %s   libcurl %8.2f %s   pipe %8.2f %s   bare gateway %8.2f %s\n", label,
                median(server) / scale, unit, median(curl) / scale, unit, median(pipe) / scale, unit,
                median(bare) / scale, unit);
  };
  std::printf("%s (reply line %zu bytes)%s\n", what, f.replyBytes, f.errors ? "   SOME CALLS FAILED" : "");
  row("  time per call", f.server, f.curl, f.pipe, f.bare);
  row("  CPU per call", f.serverCpu, f.curlCpu, f.pipeCpu, f.bareCpu);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ovmcp;
  const auto cmd = ServerCommand::Parse(argc, argv);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  testsupport::FakeApi api({.keepAliveSeconds = 30});
  const std::string base = api.BaseURL();
  std::shared_ptr<keyring::Store> store;
  if (!cmd.StoreLogin(base, "gateway benchmark", store)) return 0;
  const auto argvFor = cmd.For(base);
  Child small(argvFor);
  Child big(argvFor);
  Child pipe({OVMCP_PIPE_FLOOR});
  const std::string smallURL = base + "/api/apps/v1/app-1", bigURL = base + "/api/audit/v1/logs";
  Child smallBare({OVMCP_PIPE_FLOOR, smallURL});
  Child bigBare({OVMCP_PIPE_FLOOR, bigURL});

  const auto serveGzip = [](std::string body) {
    return [gz = testsupport::Gzip(body)](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content(gz, "application/json; charset=utf-8");
    };
  };
  const std::string listBody = AuditListBody(kBodyLimit);
  api.Handle("GET", "/api/audit/v1/logs", serveGzip(listBody));
  api.Handle("GET", "/api/apps/v1/*", serveGzip(SmallRecordBody()));

  std::printf("gateway benchmark: %s against %s; list body %zu bytes\n\n", argvFor[0].c_str(), base.c_str(),
              listBody.size());

  const double start = startup(argvFor);
  BareCurl curl;

  initialize(small);
  Calls smallCalls(small, curl, pipe, smallBare, "ApplicationsGet", R"({"appId":"app-1"})", smallURL);
  smallCalls.Run(1, 100);  // warm-up
  const Figures s = smallCalls.Run(20, 50);
  // Resident memory after the calls so far, and after as many more as make kSmallCalls.
  constexpr int kCallsMeasured = 100 + 20 * 50;
  const long rssMeasured = small.ResidentKiB();
  smallCalls.Repeat(kSmallCalls - kCallsMeasured);
  const Memory sm = finish(small, smallBare);

  initialize(big);
  Calls bigCalls(big, curl, pipe, bigBare, "AuditLogLogs", "{}", bigURL);
  bigCalls.Run(1, 1);  // warm-up
  const Figures b = bigCalls.Run(kBigCalls, 1);
  const Memory bm = finish(big, bigBare);

  std::printf(
      "\nFloors: the libcurl loop fetches in this process; the pipe child answers each line with a\n"
      "line of the reply's length; the bare gateway is a child that does both for each line,\n"
      "with nothing parsed, escaped or checked.\n\n");
  report("4 MiB list page", b, "ms", 1000);
  report("120-byte record", s, "us", 1);
  std::printf(
      "server memory, small calls  RSS %.1f MiB after %d calls, %.1f MiB after %d; peak %.1f MiB "
      "(its own heap and stacks %.1f MiB, the rest library pages); bare gateway peak %.1f MiB\n",
      mib(rssMeasured), kCallsMeasured, mib(sm.rss), kSmallCalls, mib(sm.peak), mib(sm.anon), mib(sm.barePeak));
  std::printf(
      "server memory, 4 MiB calls  RSS %.1f MiB after %d calls; peak %.1f MiB (its own heap and stacks %.1f MiB); "
      "bare gateway peak %.1f MiB\n",
      mib(bm.rss), kBigCalls + 1, mib(bm.peak), mib(bm.anon), mib(bm.barePeak));

  const double bigRatio = medianRatio(b.server, b.curl, b.pipe);
  const double smallRatio = medianRatio(s.server, s.curl);
  const double smallBareRatio = medianRatio(s.bare, s.curl);
  std::printf(
      "\nsummary: 4 MiB call %.2fx (libcurl + pipe; goal 1.5)  small call %.2fx (libcurl; goal 1.3; "
      "bare gateway %.2fx)  peak RSS %.1f MiB (goal 24) with 4 MiB replies, %.1f MiB (goal 12; bare gateway "
      "%.1f) with small ones, growth %+.1f MiB over %d calls  start %.1f ms%s\n",
      bigRatio, smallRatio, smallBareRatio, mib(bm.peak), mib(sm.peak), mib(sm.barePeak), mib(sm.rss - rssMeasured),
      kSmallCalls - kCallsMeasured, start, b.errors || s.errors ? "  (some calls failed)" : "");
  if (store) (void)credstore::Delete(*store);
  return 0;
}
