// The gateway's costs, measured side by side in one run against a fast local fake API:
//   - process start to the tools/list reply,
//   - sequential tools/call round trips versus the same GETs in a bare libcurl keep-alive loop,
//   - TCP connections used, peak and steady memory of the server process,
//   - a 4 MiB result through a tool call versus fetching it with the bare loop.
// It prints figures and never fails.
//
//   bench-gateway [-- PROGRAM ARGS...]   ("{base}" in ARGS becomes the fake API's base URL;
//                                         default: the gateway harness with {base})
#include <curl/curl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/fake_api.hpp"

#include "stats.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

constexpr std::size_t kBigBody = 4194304;

// A child process with pipes on its standard input and output.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) std::perror("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&fa, fd);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &fa, nullptr, args.data(), environ) != 0) std::perror("posix_spawn");
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Child() { Finish(); }

  void Send(const std::string& line) {
    std::string data = line + "\n";
    std::size_t off = 0;
    while (off < data.size()) {
      const ssize_t n = write(in_, data.data() + off, data.size() - off);
      if (n <= 0) return;
      off += static_cast<std::size_t>(n);
    }
  }

  // The next line of output, without "\n"; empty at end of output.
  std::string Receive() {
    std::size_t scanned = 0;
    for (;;) {
      if (const auto nl = buf_.find('\n', scanned); nl != std::string::npos) {
        std::string line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        return line;
      }
      scanned = buf_.size();
      char chunk[1 << 16];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return {};
      buf_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Resident set figures of the child, from /proc: current and peak, in KiB.
  std::pair<long, long> Memory() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    long rss = 0, hwm = 0;
    std::string key;
    while (status >> key) {
      if (key == "VmRSS:") status >> rss;
      if (key == "VmHWM:") status >> hwm;
    }
    return {rss, hwm};
  }

  void Finish() {
    if (pid_ <= 0) return;
    close(in_);
    while (!Receive().empty()) {
    }
    close(out_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buf_;
};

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

// The bare libcurl loop: one easy handle, keep-alive, the same request headers as the gateway.
class BareCurl {
 public:
  BareCurl() {
    easy_ = curl_easy_init();
    headers_ = curl_slist_append(nullptr, "Accept: application/json");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "gzip");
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

void startup(const std::vector<std::string>& tmpl, const std::string& base) {
  std::vector<double> toList, spawnOnly;
  for (int i = 0; i < 30; ++i) {
    const auto t0 = Clock::now();
    Child c(command(tmpl, base));
    c.Send(kInitialize);
    c.Send(kInitialized);
    c.Send(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})");
    c.Receive();
    const std::string list = c.Receive();
    toList.push_back(Micros(Clock::now() - t0).count() / 1000);
    if (list.find("\"tools\":[") == std::string::npos) std::printf("  warning: unexpected tools/list reply\n");
  }
  for (int i = 0; i < 30; ++i) {
    const auto t0 = Clock::now();
    Child c({"/bin/true"});
    c.Finish();
    spawnOnly.push_back(Micros(Clock::now() - t0).count() / 1000);
  }
  std::printf(
      "start to tools/list reply      median %7.2f ms   p90 %7.2f ms   min %7.2f ms   (spawn+exit of /bin/true: %.2f "
      "ms)\n",
      median(toList), percentile(toList, 0.9), *std::min_element(toList.begin(), toList.end()), median(spawnOnly));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> tmpl = {OVMCP_HARNESS, "{base}"};
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      tmpl.assign(argv + i + 1, argv + argc);
      break;
    }
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  ovmcp::testsupport::FakeApi api({.keepAliveSeconds = 30});
  api.AddCannedRoutes(kBigBody);
  const std::string base = api.BaseURL();
  std::printf("gateway benchmark: %s against %s\n\n", tmpl[0].c_str(), base.c_str());

  startup(tmpl, base);

  Child server(command(tmpl, base));
  server.Send(kInitialize);
  server.Receive();
  server.Send(kInitialized);
  int id = 10;
  const std::string smallURL = base + "/api/apps/v1/app-1";
  const std::string smallArgs = R"({"appId":"app-1"})";
  BareCurl bare;
  for (int i = 0; i < 100; ++i) {  // warm both paths
    server.Send(callLine(++id, "ApplicationsGet", smallArgs));
    server.Receive();
    bare.Get(smallURL);
  }

  // Alternate blocks so that both see the same machine state.
  api.ClearRequests();
  std::vector<double> gatewayBlocks, bareBlocks;
  bool errors = false;
  for (int block = 0; block < 10; ++block) {
    auto t0 = Clock::now();
    for (int i = 0; i < 100; ++i) {
      server.Send(callLine(++id, "ApplicationsGet", smallArgs));
      if (server.Receive().find("isError") != std::string::npos) errors = true;
    }
    gatewayBlocks.push_back(Micros(Clock::now() - t0).count() / 100);
    t0 = Clock::now();
    for (int i = 0; i < 100; ++i) bare.Get(smallURL);
    bareBlocks.push_back(Micros(Clock::now() - t0).count() / 100);
  }
  std::set<int> gatewayPorts;
  for (const auto& r : api.Requests()) {
    if (r.Header("User-Agent").rfind("ov-mcp/", 0) == 0) gatewayPorts.insert(r.remotePort);
  }
  const double g = median(gatewayBlocks), b = median(bareBlocks);
  std::printf("1,000 sequential tools/call    %7.1f us per call   bare libcurl GET %6.1f us   ratio %.2fx%s\n", g, b,
              g / b, errors ? "   (some calls returned errors!)" : "");
  std::printf("TCP connections for those calls %zu\n", gatewayPorts.size());
  const auto [rss1k, hwm1k] = server.Memory();

  for (int i = 0; i < 9000; ++i) {
    server.Send(callLine(++id, "ApplicationsGet", smallArgs));
    server.Receive();
  }
  const auto [rss10k, hwm10k] = server.Memory();
  std::printf("server memory, small bodies    RSS %.1f MiB after 1,100 calls, %.1f MiB after 10,100; peak %.1f MiB\n",
              static_cast<double>(rss1k) / 1024, static_cast<double>(rss10k) / 1024,
              static_cast<double>(hwm10k) / 1024);

  std::vector<double> bigGateway, bigBare;
  const std::string bigURL = base + "/api/audit/v1/logs";
  for (int i = 0; i < 15; ++i) {
    auto t0 = Clock::now();
    server.Send(callLine(++id, "AuditLogLogs", "{}"));
    const std::string reply = server.Receive();
    bigGateway.push_back(Micros(Clock::now() - t0).count() / 1000);
    if (reply.size() < kBigBody || reply.find("isError") != std::string::npos) errors = true;
    t0 = Clock::now();
    bare.Get(bigURL);
    bigBare.push_back(Micros(Clock::now() - t0).count() / 1000);
  }
  const auto [rssBig, hwmBig] = server.Memory();
  std::printf("4 MiB result via tools/call    %7.2f ms   bare libcurl GET %6.2f ms   ratio %.2fx%s\n",
              median(bigGateway), median(bigBare), median(bigGateway) / median(bigBare),
              errors ? "   (some calls returned errors!)" : "");
  std::printf("server memory, 4 MiB bodies    RSS %.1f MiB; peak %.1f MiB\n", static_cast<double>(rssBig) / 1024,
              static_cast<double>(hwmBig) / 1024);
  (void)hwm1k;
  server.Finish();
  return 0;
}
