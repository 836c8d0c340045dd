// The tool choice an install registers: after "serve", one argument per flag in a fixed order
// (--enable-writes, --toolsets=a,b, --tools=X,Y), for every kind of agent.
#include <sstream>

#include <gtest/gtest.h>

#include "install/agents.hpp"
#include "install/delegate.hpp"
#include "install/patch.hpp"
#include "install/select.hpp"
#include "install/test_support.hpp"
#include "platform/jsonc/jsonc.hpp"

namespace ovmcp::install {
namespace {

using testsupport::readFile;
using testsupport::storedEntry;
using testsupport::TempDir;
using Args = std::vector<std::string>;

// The space in the path makes agents that take one command string quote it, which shows up as
// '/opt/ov mcp/ov-mcp'.
constexpr const char* kCommand = "/opt/ov mcp/ov-mcp";

// Sets only the fields that shape the serve arguments. Callers add directories and streams when
// runInstall needs them.
installConfig request(std::string agent, bool writes, Args toolsets, Args tools) {
  installConfig cfg;
  cfg.agent = std::move(agent);
  cfg.command = kCommand;
  cfg.serverName = "varnetis";
  cfg.enableWrites = writes;
  cfg.toolsets = std::move(toolsets);
  cfg.tools = std::move(tools);
  return cfg;
}

// serveArgs always begins with "serve". Empty lists and unset numbers add nothing. Lists are
// comma-joined into one argument, as people,teams shows. The numeric options come after --tools as
// --name=value; for example parallel 4 gives "--parallel=4".
TEST(ServeArgs, OneArgumentPerFlagInAFixedOrder) {
  installConfig every = request("cursor", true, {"people"}, {"AssetsDelete"});
  every.parallel = 4;
  every.maxResultTokens = 25000;
  every.rateLimitWait = 20;
  const struct {
    installConfig cfg;
    Args want;
  } cases[] = {
      {request("cursor", false, {}, {}), {"serve"}},
      {request("cursor", true, {}, {}), {"serve", "--enable-writes"}},
      {request("cursor", false, {"people"}, {}), {"serve", "--toolsets=people"}},
      {request("cursor", false, {}, {"AuditLogLogs", "PeopleGet"}), {"serve", "--tools=AuditLogLogs,PeopleGet"}},
      {request("cursor", true, {"people", "teams"}, {"AssetsDelete"}),
       {"serve", "--enable-writes", "--toolsets=people,teams", "--tools=AssetsDelete"}},
      {every,
       {"serve", "--enable-writes", "--toolsets=people", "--tools=AssetsDelete", "--parallel=4",
        "--max-result-tokens=25000", "--rate-limit-wait=20"}},
  };
  for (const auto& c : cases) EXPECT_EQ(serveArgs(c.cfg), c.want);
}

// Two agents receive the command and each serve argument as separate items after "--". The third
// agent ("droid") receives one string: the quoted command followed by the serve arguments joined
// with spaces.
TEST(DelegatedInvocation, CarriesTheToolChoice) {
  const Args serve{"serve", "--enable-writes", "--toolsets=people,teams", "--tools=AuditLogLogs"};
  const struct {
    std::string agent;
    std::string program;
    Args args;
  } cases[] = {
      {"claude-code", "claude", {"mcp", "add", "varnetis", "--", kCommand}},
      {"codex", "codex", {"mcp", "add", "varnetis", "--", kCommand}},
      {"factory-droid",
       "droid",
       {"mcp", "add", "varnetis",
        "'/opt/ov mcp/ov-mcp' serve --enable-writes --toolsets=people,teams --tools=AuditLogLogs"}},
  };
  for (const auto& c : cases) {
    const auto got =
        delegatedInvocation(*FindAgent(c.agent), request(c.agent, true, {"people", "teams"}, {"AuditLogLogs"}));
    Args want = c.args;
    // So only the separate-argument agents get `serve` appended to their expected list.
    if (c.program != "droid") want.insert(want.end(), serve.begin(), serve.end());
    EXPECT_EQ(got.program, c.program);
    EXPECT_EQ(got.args, want) << c.agent;
  }
}

// Each file agent is installed twice. The first run has writes on and the "assets" toolset; the
// second has people plus AuditLogLogs. The stored entry must hold only the second choice, so an
// existing entry is replaced, not merged. The entry's shape differs per agent, for example one
// folds the command and its arguments into a single array.
TEST(FileAgentEntries, CarryTheToolChoiceAndReplaceAnotherOne) {
  TempDir home, work;
  // Unsetting these variables and pointing APPDATA into the temporary home keeps every agent's
  // config path inside the temporary directories.
  testsupport::ScopedEnv xdg{"XDG_CONFIG_HOME", std::nullopt};
  testsupport::ScopedEnv copilotHome{"COPILOT_HOME", std::nullopt};
  testsupport::ScopedEnv appData{"APPDATA", home / "AppData/Roaming"};
  const json::Value serve = {"serve", "--toolsets=people", "--tools=AuditLogLogs"};
#ifdef _WIN32
  const std::string claudeDesktop = home / "AppData/Roaming/Claude/claude_desktop_config.json";
#elif defined(__APPLE__)
  const std::string claudeDesktop = home / "Library/Application Support/Claude/claude_desktop_config.json";
#else
  const std::string claudeDesktop = home / ".config/Claude/claude_desktop_config.json";
#endif
  const struct {
    std::string agent;
    std::string path;
    std::string container;
    json::Value want;
  } cases[] = {
      {"cursor", work / ".cursor/mcp.json", "mcpServers", {{"type", "stdio"}, {"command", kCommand}, {"args", serve}}},
      {"vscode", work / ".vscode/mcp.json", "servers", {{"type", "stdio"}, {"command", kCommand}, {"args", serve}}},
      {"claude-desktop", claudeDesktop, "mcpServers", {{"command", kCommand}, {"args", serve}}},
      {"copilot",
       home / ".copilot/mcp-config.json",
       "mcpServers",
       {{"type", "local"}, {"command", kCommand}, {"args", serve}, {"tools", {"*"}}}},
      {"opencode",
       work / "opencode.json",
       "mcp",
       {{"type", "local"}, {"command", {kCommand, "serve", "--toolsets=people", "--tools=AuditLogLogs"}}}},
  };
  for (const auto& c : cases) {
    // Shared by both runs; the check below looks for the line printed by the second run.
    std::ostringstream out, err;
    // A first install with another choice, then the one that replaces it.
    for (const bool again : {false, true}) {
      installConfig cfg =
          again ? request(c.agent, false, {"people"}, {"AuditLogLogs"}) : request(c.agent, true, {"assets"}, {});
      cfg.homeDir = home.path();
      cfg.baseDir = work.path();
      cfg.out = &out;
      cfg.err = &err;
      ASSERT_TRUE(runInstall(cfg)) << c.agent;
    }
    EXPECT_EQ(storedEntry(c.path, c.container), c.want) << c.agent;
    // The run's output names the registered command line with its arguments joined by spaces.
    EXPECT_NE(out.str().find("serve --toolsets=people --tools=AuditLogLogs\n"), std::string::npos) << out.str();
  }
}

}  // namespace
}  // namespace ovmcp::install
