#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "command_harness.hpp"
#include "commands/commands.hpp"
#include "install/delegate.hpp"
#include "platform/json/json.hpp"
#include "support/fake_tool.hpp"
#include "support/scoped.hpp"

namespace ovmcp::commands {
namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::writeFile;
using Args = std::vector<std::string>;
namespace fs = std::filesystem;

std::string servers(const char* key, json::Value entries) {
  return json::EncodeCompact(json::Value{{key, std::move(entries)}});
}

json::Value entry(const std::string& program, Args args) { return {{"command", program}, {"args", std::move(args)}}; }

// A user and a workspace of their own, and a stand-in ov-mcp that answers `version` as this
// one does.
class Agents : public ::testing::Test {
 protected:
  TempDir home;
  TempDir work;
  ScopedEnv homeVar{"HOME", home.path()};
  ScopedEnv profile{"USERPROFILE", home.path()};
  ScopedEnv appData{"APPDATA", home / "AppData/Roaming"};
  ScopedEnv xdg{"XDG_CONFIG_HOME", std::nullopt};
  ScopedEnv copilotHome{"COPILOT_HOME", std::nullopt};
  ScopedEnv codexHome{"CODEX_HOME", std::nullopt};
  ScopedEnv claudeConfigDir{"CLAUDE_CONFIG_DIR", std::nullopt};
  const bool repo = fs::create_directories(work / ".git");
  testsupport::ScopedCwd cwd{work.path()};
  const std::string ovmcp = testsupport::installFakeTool(home / "bin", "ov-mcp", {.out = "0.1.0\n"});
  std::shared_ptr<keyring::MemoryStore> store = std::make_shared<keyring::MemoryStore>();

  testsupport::CommandRun run(bool json = false) {
    std::map<std::string, std::string, std::less<>> flags;
    if (json) flags["json"] = "true";
    return testsupport::runCommand(agentsCmd(std::chrono::seconds(10), [this] { return store; }), flags);
  }

  json::Value runJSON() {
    auto out = json::Parse(run(true).out);
    return out ? *out : json::Value("not JSON");
  }
};

TEST_F(Agents, ListsEachRegistrationAsJSONWithWhetherItWouldStartAndWhatMendsIt) {
  writeFile(work / ".cursor/mcp.json",
            servers("mcpServers", {{"varnetis", entry(ovmcp, {"serve", "--enable-writes", "--toolsets=people"})},
                                   {"bad-flag", entry(ovmcp, {"serve", "--enable-writes", "--bogus", "--parallel=4"})},
                                   {"other", entry("npx", {"-y", "other"})}}));
  writeFile(work / ".vscode/mcp.json", "{\"servers\": {");
  const std::string gone = home / "gone/ov-mcp";
  writeFile(home / ".codex/config.toml", "[mcp_servers.varnetis]\ncommand = '" + gone + "'\nargs = ['serve']\n");

  const auto result = run(true);
  EXPECT_EQ(result.outcome(), "3 of 4 registrations of ov-mcp would not start");
  auto list = json::Parse(result.out);
  ASSERT_TRUE(list) << result.out;
  ASSERT_EQ(list->size(), 4u) << result.out;
  const std::set<std::string> keys = {"agent", "scope",   "config",  "name", "command", "args",  "profile",
                                      "ok",    "problem", "version", "risk", "fix",     "remove"};
  for (const auto& r : *list) {
    std::set<std::string> got;
    for (const auto& [k, v] : r.items()) got.insert(k);
    EXPECT_EQ(got, keys) << r.dump();
  }
  // In the file's order, which has the names sorted.
  const std::string cursorConfig = work / ".cursor/mcp.json";
  EXPECT_EQ((*list)[1], json::Value({{"agent", "cursor"},
                                     {"scope", "workspace"},
                                     {"config", cursorConfig},
                                     {"name", "varnetis"},
                                     {"command", ovmcp},
                                     {"args", {"serve", "--enable-writes", "--toolsets=people"}},
                                     {"profile", "default"},
                                     {"ok", true},
                                     {"problem", nullptr},
                                     {"version", "0.1.0"},
                                     {"risk", nullptr},
                                     {"fix", nullptr},
                                     {"remove", nullptr}}));
  // Installing again keeps the flags serve takes and drops the one it refuses.
  EXPECT_EQ((*list)[0]["ok"], false);
  EXPECT_EQ((*list)[0]["problem"], "serve refuses its arguments: unknown flag: --bogus");
  EXPECT_EQ((*list)[0]["fix"], "ov-mcp install cursor --name=bad-flag --enable-writes --parallel=4");
  EXPECT_EQ((*list)[0]["remove"], "ov-mcp uninstall cursor --name=bad-flag");
  // A file that does not parse is one finding, with nothing to run: only a person can mend it.
  EXPECT_EQ((*list)[2]["agent"], "vscode");
  EXPECT_EQ((*list)[2]["config"], work / ".vscode/mcp.json");
  EXPECT_TRUE((*list)[2]["problem"].get<std::string>().starts_with("cannot parse the file: line 1, column "));
  for (const char* none : {"name", "command", "args", "profile", "fix", "remove"}) {
    EXPECT_TRUE((*list)[2][none].is_null()) << none;
  }
  EXPECT_EQ(testsupport::readFile(work / ".vscode/mcp.json"), "{\"servers\": {");
  // Codex is mended through its CLI, which refuses a name it has unless told to replace it.
  EXPECT_EQ((*list)[3]["agent"], "codex");
  EXPECT_EQ((*list)[3]["problem"], "the command " + gone + " does not exist");
  EXPECT_EQ((*list)[3]["fix"], "ov-mcp install codex --force");
  EXPECT_EQ((*list)[3]["remove"], "ov-mcp uninstall codex");
}

TEST_F(Agents, ShowsEachEntrysProfileAndMarksOneWithoutAStoredRecordWithTheLoginThatMendsIt) {
  ASSERT_TRUE(credstore::Save(*store, {"eu-client", "s", credstore::ProductionHosts()[1], false}, "eu"));
  writeFile(work / ".cursor/mcp.json",
            servers("mcpServers", {{"varnetis", entry(ovmcp, {"serve"})},
                                   {"varnetis-eu", entry(ovmcp, {"serve", "--profile", "eu"})},
                                   {"varnetis-us", entry(ovmcp, {"serve", "--profile=us"})}}));
  const auto result = run();
  EXPECT_EQ(result.outcome(), "1 of 3 registrations of ov-mcp would not start");
  const std::string config = work / ".cursor/mcp.json";
  EXPECT_EQ(result.out, "cursor (workspace scope): " + config + "\n  varnetis: " + ovmcp +
                            " serve\n  ok: ov-mcp 0.1.0\n\n"
                            "cursor (workspace scope): " +
                            config + "\n  varnetis-eu: " + ovmcp +
                            " serve --profile eu\n  profile: eu\n  ok: ov-mcp 0.1.0\n\n"
                            "cursor (workspace scope): " +
                            config + "\n  varnetis-us: " + ovmcp +
                            " serve --profile=us\n  profile: us\n  problem: no credentials stored for profile us\n"
                            "  fix: ov-mcp login --profile us\n  or remove it: ov-mcp uninstall cursor "
                            "--name=varnetis-us\n\n");
  const auto list = runJSON();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["profile"], "default");
  EXPECT_EQ(list[1]["profile"], "eu");
  EXPECT_EQ(list[2]["profile"], "us");
}

// The arguments are read by serve's own definition: its flags, and the checks of their values.
TEST_F(Agents, AcceptsExactlyTheArgumentsServeTakes) {
  const std::vector<std::pair<Args, std::string>> cases = {
      {{"serve"}, ""},
      {{"serve", "--enable-writes", "--toolsets", "people,teams", "--tools=AssetsDelete", "--parallel=16"}, ""},
      {{"serve", "--parallel=17"},
       "serve refuses its arguments: invalid argument \"17\" for \"--parallel\" flag: want a whole number from 1 to "
       "16"},
      {{"serve", "--max-result-tokens=1000000", "--parallel", "1"}, ""},
      {{"serve", "--max-result-tokens=499"},
       "serve refuses its arguments: invalid argument \"499\" for \"--max-result-tokens\" flag: want a whole number "
       "from 500 to 1000000"},
      {{"serve", "--max-result-tokens=abc"}, "serve refuses its arguments: invalid argument \"abc\""},
      {{"serve", "--tools=AssetsDelete"}, "serve refuses its arguments: \"AssetsDelete\" in --tools is a write tool"},
      {{"serve", "--help"}, "its arguments make serve print its help instead of serving"},
      {{"status"}, "its arguments do not start with serve, so ov-mcp does not run the MCP server"},
      {{}, "its arguments do not start with serve, so ov-mcp does not run the MCP server"},
  };
  json::Value entries;
  for (std::size_t i = 0; i < cases.size(); ++i) entries["case" + std::to_string(i)] = entry(ovmcp, cases[i].first);
  writeFile(home / ".copilot/mcp-config.json", servers("mcpServers", entries));
  const json::Value list = runJSON();
  ASSERT_EQ(list.size(), cases.size()) << list.dump();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string want = cases[i].second;
    const json::Value& got = list[i];
    EXPECT_EQ(got["ok"], want.empty()) << got.dump();
    if (!want.empty()) {
      EXPECT_TRUE(got["problem"].get<std::string>().starts_with(want)) << got.dump();
    }
  }
}

TEST_F(Agents, SaysWhenNothingIsRegisteredAndWhenEverythingWouldStart) {
  auto none = run();
  EXPECT_EQ(none.outcome(), "ok");
  EXPECT_TRUE(none.out.starts_with("ov-mcp is not registered with any agent, in this workspace or for this user.\n"))
      << none.out;
  EXPECT_NE(none.out.find("ov-mcp install <agent>"), std::string::npos) << none.out;
  EXPECT_EQ(run(true).out, "[]\n");

  writeFile(home / ".claude.json", servers("mcpServers", {{"varnetis", entry(ovmcp, {"serve"})}}));
  auto fine = run();
  EXPECT_EQ(fine.outcome(), "ok");
  EXPECT_EQ(fine.out, "claude-code (user scope): " + (home / ".claude.json") +
                          "\n  varnetis: " + install::shellJoin({ovmcp, "serve"}) +
                          "\n  ok: ov-mcp 0.1.0\n\nEvery registration would start.\n");
}

}  // namespace
}  // namespace ovmcp::commands
