// A list call whose page must be fitted: the API's page for `limit=1000` holds 1,000 audit-log
// records in about 4 MiB of indented JSON. Served once as it is (the default) and once with
// --max-result-tokens=25000, where the server compacts the page, finds it too large and asks
// again with the number of records that fit. Each mode's median call time (the second request
// included) and the server's peak resident memory, side by side, and their ratios. Never fails.
//
//   bench-fitting [--login] [-- PROGRAM ARGS...]
//
// PROGRAM defaults to the gateway harness; "{base}" in ARGS becomes the fake API's base URL,
// and "--max-result-tokens=25000" is added last for the second mode. --login first stores the
// fake API's client in the system credential store, so that `-- ov-mcp serve` runs the real
// command.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/fake_api.hpp"

#include "child.hpp"
#include "server_command.hpp"
#include "stats.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

constexpr int kRecords = 1000;
constexpr int kRounds = 15;
constexpr const char* kBudget = "--max-result-tokens=25000";

// One audit-log record as an API writes it with two-space indentation, about 4 KiB.
std::string record(int i) {
  char head[512];
  std::snprintf(head, sizeof head,
                "    {\n      \"id\": \"evt-%07d\",\n      \"occurredAt\": \"2026-11-%02dT%02d:%02d:%02dZ\",\n"
                "      \"actor\": {\n        \"id\": \"usr-%04d\",\n        \"name\": \"Zoë Ångström\",\n"
                "        \"email\": \"user%d@example.com\"\n      },\n      \"action\": \"application.updated\",\n"
                "      \"amount\": 1250.50,\n      \"details\": \"",
                i, 1 + i % 28, i % 24, i % 60, (i * 7) % 60, i % 977, i % 977);
  std::string out = head;
  while (out.size() < 4000) out += R"(Changed \"owner\" from <none> to Sales & Marketing; )";
  return out + "\"\n    }";
}

std::string callLine(int id) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
         R"(,"method":"tools/call","params":{"name":"AuditLogLogs","arguments":{"limit":1000}}})";
}

struct Figures {
  double millis = 0;
  long peakKiB = 0;
  std::size_t replyBytes = 0;
  bool failed = false;
};

Figures measure(const std::vector<std::string>& argv) {
  Child server(argv);
  Figures f;
  std::vector<double> samples;
  for (int id = 1; id <= kRounds; ++id) {
    const auto t0 = Clock::now();
    server.Send(callLine(id));
    const std::string_view reply = server.Receive();
    samples.push_back(Millis(Clock::now() - t0).count());
    f.replyBytes = reply.size();
    if (reply.empty() || reply.find(R"("isError")") != std::string_view::npos) f.failed = true;
  }
  f.millis = median(samples);
  f.peakKiB = server.PeakResidentKiB();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ovmcp;
  const auto cmd = ServerCommand::Parse(argc, argv);
  testsupport::FakeApi api({.keepAliveSeconds = 30});
  const std::string base = api.BaseURL();
  std::vector<std::string> records;
  for (int i = 0; i < kRecords; ++i) records.push_back(record(i));
  // The first `limit` records, and a next link after the last of them.
  api.Handle("GET", "/api/audit/v1/logs", [&records, base](const httplib::Request& req, httplib::Response& res) {
    const int limit = req.has_param("limit") ? std::stoi(req.get_param_value("limit")) : 100;
    std::string page = "{\n  \"results\": [\n";
    for (int i = 0; i < limit && i < kRecords; ++i) page += (i > 0 ? ",\n" : "") + records[i];
    page += "\n  ],\n  \"next\": \"" + base + "/api/audit/v1/logs?after=" + std::to_string(limit) +
            "&limit=" + std::to_string(limit) + "\"\n}\n";
    res.set_content(page, "application/json; charset=utf-8");
  });
  std::shared_ptr<keyring::Store> store;
  if (!cmd.StoreLogin(base, "fitting benchmark", store)) return 0;

  const Figures plain = measure(cmd.For(base));
  auto budgeted = cmd.For(base);
  budgeted.push_back(kBudget);
  const Figures fitted = measure(budgeted);
  if (store) (void)store->Delete(credstore::kService, credstore::kAccount);

  std::printf("fitting benchmark: %s, AuditLogLogs limit=1000 (a page of %d records), %d calls each, medians\n",
              cmd.args[0].c_str(), kRecords, kRounds);
  std::printf("  %-34s %9s %11s %13s\n", "mode", "call", "peak RSS", "reply line");
  std::printf("  %-34s %6.1f ms %7.1f MiB %9zu bytes\n", "default (the whole page)", plain.millis,
              plain.peakKiB / 1024.0, plain.replyBytes);
  std::printf("  %-34s %6.1f ms %7.1f MiB %9zu bytes\n", kBudget, fitted.millis, fitted.peakKiB / 1024.0,
              fitted.replyBytes);
  std::printf("fitting: %.2fx the default mode's time (goal: at most 2x), %.2fx its peak memory (goal: at most 1x)%s\n",
              fitted.millis / plain.millis, static_cast<double>(fitted.peakKiB) / static_cast<double>(plain.peakKiB),
              plain.failed || fitted.failed ? "; some calls FAILED" : "");
  return 0;
}
