// What the first, simplest call of each list tool costs an agent: the real `ov-mcp serve`
// against the fake API serving realistic data (tests/support/realistic_api.hpp), each of the 12
// list tools called once with its default arguments (no "limit"; path parameters name existing
// records). Prints a Markdown table, ready for the README: the bytes of the result's text (all
// content items together), the tokens they cost (bytes / 4, the estimate `ov-mcp toolsets`
// uses) and the records on the page. It never fails.
//
//   bench-result-sizes [--records N] [--compact] [-- [PROGRAM] [serve FLAGS...]]
//
// PROGRAM defaults to the ov-mcp built beside it, and the serve flags given are passed on
// (`-- serve --max-result-tokens=25000`). The server takes the fake API's client from the
// environment (OVMCP_CLIENT_ID and the rest), so no keyring is needed. --records N gives every
// collection N records instead of the sizes of a typical organisation; --compact serves the
// pages without indentation.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/fake_api.hpp"
#include "support/realistic_api.hpp"

#include "child.hpp"

namespace {

using nlohmann::json;

struct Call {
  std::string tool;
  json arguments;
};

struct Measured {
  std::string tool;
  std::size_t bytes = 0;
  std::string records;  // the count, or what went wrong
};

std::string thousands(std::size_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string request(int id, const std::string& method, const json& params) {
  return json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump();
}

// The records on a page: "results" of a cursor list, "Resources" of a SCIM list.
std::string recordsOn(const std::string& text) {
  const json page = json::parse(text, nullptr, false);
  if (page.is_discarded()) return "not JSON";
  for (const char* member : {"results", "Resources"}) {
    if (page.is_object() && page.contains(member) && page[member].is_array())
      return std::to_string(page[member].size());
  }
  return "no records member";
}

Measured measure(Child& server, int id, const Call& call) {
  Measured m{call.tool, 0, ""};
  server.Send(request(id, "tools/call", {{"name", call.tool}, {"arguments", call.arguments}}));
  const std::string_view line = server.Receive();
  const json reply = json::parse(line, nullptr, false);
  if (line.empty() || reply.is_discarded() || !reply.contains("result")) {
    m.records = line.empty() ? "no reply" : "JSON-RPC error";
    return m;
  }
  const json& result = reply["result"];
  for (const auto& item : result.value("content", json::array())) {
    if (item.value("type", "") == "text") m.bytes += item.value("text", "").size();
  }
  const auto& content = result.value("content", json::array());
  m.records = result.value("isError", false) ? "error result"
              : content.empty()              ? "no content"
                                             : recordsOn(content[0].value("text", ""));
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ovmcp::testsupport;
  RealisticOptions options;
  std::vector<std::string> command = {OVMCP_PROGRAM, "serve"};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--records" && i + 1 < argc) {
      options.records = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--compact") {
      options.compact = true;
    } else if (arg == "--") {
      std::vector<std::string> rest(argv + i + 1, argv + argc);
      if (!rest.empty() && rest[0] != "serve") {
        command = rest;  // a program of its own, with its arguments
      } else {
        command = {OVMCP_PROGRAM, "serve"};
        command.insert(command.end(), rest.begin() + (rest.empty() ? 0 : 1), rest.end());
      }
      break;
    }
  }

  std::signal(SIGPIPE, SIG_IGN);  // a server that exits early is reported, not fatal
  FakeApi api({.keepAliveSeconds = 30});
  const RealisticIds ids = AddRealisticRoutes(api, options);
  setenv("OVMCP_CLIENT_ID", "test-client", 1);
  setenv("OVMCP_CLIENT_SECRET", "test-secret", 1);
  setenv("OVMCP_HOST", api.BaseURL().c_str(), 1);
  setenv("OVMCP_ALLOW_LOCAL_HTTP", "1", 1);

  const std::vector<Call> calls = {
      {"ApplicationsGetCustomFields", json::object()},
      {"ApplicationsList", json::object()},
      {"ApplicationsListUsers", {{"appId", ids.app}}},
      {"AssetsGetCustomFields", json::object()},
      {"AssetsList", json::object()},
      {"AuditLogLogs", json::object()},
      {"ContractsList", json::object()},
      {"PeopleList", json::object()},
      {"PersonAppsList", {{"id", ids.person}}},
      {"ScimUserGetUsers", json::object()},
      {"WorkflowsList", json::object()},
      {"WorkflowsListRuns", {{"workflowId", ids.workflow}}},
  };

  std::string shown = command[0] == OVMCP_PROGRAM ? "ov-mcp" : command[0];
  for (std::size_t i = 1; i < command.size(); ++i) shown += " " + command[i];
  std::printf(
      "result sizes: `%s` against the realistic fake API (%s records, %s JSON), one call of each list "
      "tool with its default arguments\n\n",
      shown.c_str(), options.records ? std::to_string(*options.records).c_str() : "typical",
      options.compact ? "compact" : "pretty-printed");

  Child server(command);
  server.Send(request(1, "initialize",
                      {{"protocolVersion", "2025-03-26"},
                       {"capabilities", json::object()},
                       {"clientInfo", {{"name", "bench-result-sizes"}, {"version", "1"}}}}));
  if (server.Receive().empty()) {
    std::printf("result sizes skipped: the server did not answer initialize (exit status %d)\n", server.Finish());
    return 0;
  }
  server.Send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");

  std::printf("| tool | bytes | ~tokens | records |\n|---|---|---|---|\n");
  int id = 1;
  for (const Call& call : calls) {
    const Measured m = measure(server, ++id, call);
    std::printf("| `%s` | %s | %s | %s |\n", m.tool.c_str(), thousands(m.bytes).c_str(),
                thousands((m.bytes + 2) / 4).c_str(), m.records.c_str());
    std::fflush(stdout);
  }
  server.Finish();
  return 0;
}
