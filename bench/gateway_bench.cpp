// The gateway's costs beside the floors they stand on, measured side by side in one run
// against a fake API on 127.0.0.1 that serves gzip (the bodies are compressed once, up front):
//   - an audit-log list page of almost 4 MiB through tools/call, versus fetching it with a bare
//     libcurl keep-alive loop plus moving a reply line of the same size through a bare stdio
//     pipe child (bench-pipe-floor),
//   - a 120-byte record through tools/call, versus the same two floors,
//   - peak resident memory of the server (the kernel's figure) in a run of 4 MiB replies and in
//     a run of 10,000 small ones, and its resident memory after 1,000 and 10,000 small calls,
//   - process start to the tools/list reply.
// It ends with one summary line of ratios and never fails.
//
//   bench-gateway [--login] [-- PROGRAM ARGS...]
//
// PROGRAM defaults to the gateway harness; "{base}" in ARGS becomes the fake API's base URL.
// --login first stores the fake API's client in the system credential store (run it in a
// private keyring session: tests/e2e/credentials/with_keyring.sh), so that `-- ov-mcp serve`
// runs the real command.
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "credstore/store.hpp"
#include "platform/keyring/keyring.hpp"
#include "support/fake_api.hpp"

#include "child.hpp"
#include "list_body.hpp"
#include "stats.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

constexpr std::size_t kBodyLimit = 4194304;
constexpr int kSmallCalls = 10000;
constexpr int kBigCalls = 21;

double mib(long kib) { return static_cast<double>(kib) / 1024; }

std::vector<std::string> command(const std::vector<std::string>& tmpl, const std::string& base) {
  std::vector<std::string> out;
  for (std::string a : tmpl) {
    if (const auto at = a.find("{base}"); at != std::string::npos) a.replace(at, 6, base);
    out.push_back(a);
  }
  return out;
}

const std::string kInitialize =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})";
const std::string kInitialized = R"({"jsonrpc":"2.0","method":"notifications/initialized"})";

std::string callLine(int id, const std::string& tool, const std::string& args) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":")" + tool +
         R"(","arguments":)" + args + "}}";
}

// A tool result that is not an error.
bool isResult(std::string_view reply) { return reply.ends_with(R"(,"type":"text"}]}})"); }

// The bare libcurl loop: one easy handle, keep-alive, gzip, the gateway's request headers.
class BareCurl {
 public:
  BareCurl() {
    easy_ = curl_easy_init();
    headers_ = curl_slist_append(nullptr, "Accept: application/json");
    headers_ = curl_slist_append(headers_, "Authorization: Bearer test-access-token");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, "bench");
    curl_easy_setopt(
        easy_, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* u) {
          static_cast<std::string*>(u)->append(p, s * n);
          return s * n;
        });
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body_);
  }
  ~BareCurl() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(easy_);
  }
  std::size_t Get(const std::string& url) {
    body_.clear();
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_perform(easy_);
    return body_.size();
  }

 private:
  CURL* easy_;
  curl_slist* headers_;
  std::string body_;
};

// One kind of call through the server and through the two floors, interleaved so that all
// three see the same machine state.
struct Figures {
  std::vector<double> server, curl, pipe;  // microseconds per call
  std::size_t replyBytes = 0;
  bool errors = false;
};

class Calls {
 public:
  Calls(Child& server, BareCurl& curl, Child& pipe, std::string tool, std::string args, std::string url)
      : server_(server),
        curl_(curl),
        pipe_(pipe),
        tool_(std::move(tool)),
        args_(std::move(args)),
        url_(std::move(url)) {}

  // `rounds` rounds of `perRound` calls each way; each sample is one round's mean.
  Figures Run(int rounds, int perRound) {
    Figures f;
    for (int r = 0; r < rounds; ++r) {
      auto t0 = Clock::now();
      for (int i = 0; i < perRound; ++i) {
        server_.Send(callLine(++id_, tool_, args_));
        const std::string_view reply = server_.Receive();
        f.replyBytes = reply.size();
        if (!isResult(reply)) f.errors = true;
      }
      f.server.push_back(Micros(Clock::now() - t0).count() / perRound);

      t0 = Clock::now();
      for (int i = 0; i < perRound; ++i) curl_.Get(url_);
      f.curl.push_back(Micros(Clock::now() - t0).count() / perRound);

      // A request line of the same length, asking for a reply line of the server's length.
      std::string request = std::to_string(f.replyBytes + 1) + ' ';
      request.resize(callLine(id_, tool_, args_).size(), ' ');
      t0 = Clock::now();
      for (int i = 0; i < perRound; ++i) {
        pipe_.Send(request);
        pipe_.Receive();
      }
      f.pipe.push_back(Micros(Clock::now() - t0).count() / perRound);
    }
    return f;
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

void report(const char* what, const Figures& f, const char* unit, double scale) {
  std::printf("%-26s server %8.2f %s   libcurl %8.2f %s   pipe %8.2f %s   (reply line %zu bytes)%s\n", what,
              median(f.server) / scale, unit, median(f.curl) / scale, unit, median(f.pipe) / scale, unit, f.replyBytes,
              f.errors ? "   SOME CALLS FAILED" : "");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ovmcp;
  std::vector<std::string> tmpl = {OVMCP_HARNESS, "{base}"};
  bool login = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--login") login = true;
    if (arg == "--") {
      tmpl.assign(argv + i + 1, argv + argc);
      break;
    }
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  testsupport::FakeApi api({.keepAliveSeconds = 30});
  const std::string base = api.BaseURL();
  std::shared_ptr<keyring::Store> store;
  if (login) {
    store = keyring::System();
    if (auto saved = credstore::Save(*store, {"test-client", "test-secret", base, true}); !saved) {
      std::printf("gateway benchmark skipped: cannot store credentials: %s\n", saved.error().message().c_str());
      return 0;
    }
  }
  const auto argvFor = command(tmpl, base);
  Child small(argvFor);
  Child big(argvFor);
  Child pipe({OVMCP_PIPE_FLOOR});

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
  Calls smallCalls(small, curl, pipe, "ApplicationsGet", R"({"appId":"app-1"})", base + "/api/apps/v1/app-1");
  smallCalls.Run(1, 100);  // warm-up
  const Figures s = smallCalls.Run(10, 100);
  const long rss1k = small.ResidentKiB();
  smallCalls.Repeat(kSmallCalls - 1100);
  const long rss10k = small.ResidentKiB();
  const long smallPeak = small.PeakResidentKiB();
  const long smallAnon = small.AnonResidentKiB();
  small.Finish();

  initialize(big);
  Calls bigCalls(big, curl, pipe, "AuditLogLogs", "{}", base + "/api/audit/v1/logs");
  bigCalls.Run(1, 1);  // warm-up
  const Figures b = bigCalls.Run(kBigCalls, 1);
  const long rssBig = big.ResidentKiB();
  const long bigPeak = big.PeakResidentKiB();
  const long bigAnon = big.AnonResidentKiB();
  big.Finish();

  report("4 MiB list page", b, "ms", 1000);
  report("120-byte record", s, "us", 1);
  std::printf(
      "server memory, small calls  RSS %.1f MiB after 1,000 calls, %.1f MiB after %d; peak %.1f MiB "
      "(its own heap and stacks %.1f MiB, the rest library pages)\n",
      mib(rss1k), mib(rss10k), kSmallCalls, mib(smallPeak), mib(smallAnon));
  std::printf(
      "server memory, 4 MiB calls  RSS %.1f MiB after %d calls; peak %.1f MiB (its own heap and stacks %.1f MiB)\n",
      mib(rssBig), kBigCalls + 1, mib(bigPeak), mib(bigAnon));

  const double bigRatio = median(b.server) / (median(b.curl) + median(b.pipe));
  const double smallRatio = median(s.server) / median(s.curl);
  std::printf(
      "\nsummary: 4 MiB call %.2fx (libcurl + pipe; goal 1.5)  small call %.2fx (libcurl; goal 1.3)  "
      "peak RSS %.1f MiB (goal 24) with 4 MiB replies, %.1f MiB (goal 12) with small ones, "
      "growth %+.1f MiB over %d calls  start %.1f ms%s\n",
      bigRatio, smallRatio, mib(bigPeak), mib(smallPeak), mib(rss10k - rss1k), kSmallCalls - 1000, start,
      b.errors || s.errors ? "  (some calls failed)" : "");
  if (store) (void)credstore::Delete(*store);
  return 0;
}
