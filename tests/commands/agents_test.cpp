/*
 * Tests the `agents` command, which finds ov-mcp registrations in agent config files under a
 * temporary home and workspace, then reports for each one whether it would start, what is wrong
 * and which command would mend or remove it. The Agents fixture points the home variables at a
 * temporary directory, unsets each agent's own config override, makes a temporary git workspace
 * the current directory, and installs a fake ov-mcp outside it that answers `version` with 0.1.0.
 * Each test writes config files first and then calls run for text or runJSON for the JSON list.
 */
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

// The compact JSON text of a config with one top-level key holding the entries, e.g.
// servers("mcpServers", {{"a", ...}}) gives {"mcpServers":{"a":{...}}}.
std::string servers(const char* key, json::Value entries) {
  return json::EncodeCompact(json::Value{{key, std::move(entries)}});
}

// One server entry as the configs hold it: the program to start and its argument list.
json::Value entry(const std::string& program, Args args) { return {{"command", program}, {"args", std::move(args)}}; }

// A user and a workspace of their own, and a stand-in ov-mcp that answers `version` as this
// one does.
class Agents : public ::testing::Test {
 protected:
  // The user's home; HOME, USERPROFILE and APPDATA below all lead into it, so every user-scope
  // config is read from and written to this directory.
  TempDir home;
  TempDir work;
  ScopedEnv homeVar{"HOME", home.path()};
  ScopedEnv profile{"USERPROFILE", home.path()};
  ScopedEnv appData{"APPDATA", home / "AppData/Roaming"};
  // Unset rather than pointed somewhere, so each agent falls back to its default place under home
  // and never to the machine's real settings.
  ScopedEnv xdg{"XDG_CONFIG_HOME", std::nullopt};
  ScopedEnv copilotHome{"COPILOT_HOME", std::nullopt};
  ScopedEnv codexHome{"CODEX_HOME", std::nullopt};
  ScopedEnv claudeConfigDir{"CLAUDE_CONFIG_DIR", std::nullopt};
  // Members are built in declaration order, so .git exists before cwd moves into work; the hostile
  // test expects work itself to be named as the workspace even when the command runs from
  // work/sub.
  const bool repo = fs::create_directories(work / ".git");
  testsupport::ScopedCwd cwd{work.path()};
  // Lives under home, outside the workspace, so the command may run it; its "0.1.0" answer is what
  // the reports show as "ok: ov-mcp 0.1.0".
  const std::string ovmcp = testsupport::installFakeTool(home / "bin", "ov-mcp", {.out = "0.1.0\n"});
  // Shared with the command through the getter in run, so credentials a test saves here are the
  // ones the report checks profiles against.
  std::shared_ptr<keyring::MemoryStore> store = std::make_shared<keyring::MemoryStore>();

  // Calls the command's action directly; only the json flag is ever set, as the string "true".
  testsupport::CommandRun run(bool json = false) {
    std::map<std::string, std::string, std::less<>> flags;
    if (json) flags["json"] = "true";
    return testsupport::runCommand(agentsCmd(std::chrono::seconds(10), [this] { return store; }), flags);
  }

  // Falls back to a string value, so a parse failure shows up as a failed comparison instead of
  // dereferencing an empty result.
  json::Value runJSON() {
    auto out = json::Parse(run(true).out);
    return out ? *out : json::Value("not JSON");
  }
};

// Covers three sources at once: a workspace cursor file, an unparsable vscode file and a
// user-scope codex TOML file.
TEST_F(Agents, ListsEachRegistrationAsJSONWithWhetherItWouldStartAndWhatMendsIt) {
  // The npx entry is not ov-mcp, so it is left out of the list and the count: four records come
  // from three ov-mcp entries plus the broken file.
  writeFile(work / ".cursor/mcp.json",
            servers("mcpServers", {{"varnetis", entry(ovmcp, {"serve", "--enable-writes", "--toolsets=people"})},
                                   {"bad-flag", entry(ovmcp, {"serve", "--enable-writes", "--bogus", "--parallel=4"})},
                                   {"other", entry("npx", {"-y", "other"})}}));
  // Cut off after the opening brace, so it cannot parse.
  writeFile(work / ".vscode/mcp.json", "{\"servers\": {");
  const std::string gone = home / "gone/ov-mcp";
  // Points at a path under home that is never created.
  writeFile(home / ".codex/config.toml", "[mcp_servers.varnetis]\ncommand = '" + gone + "'\nargs = ['serve']\n");

  // Only varnetis in the cursor file starts; bad-flag, the vscode file and the codex entry make
  // three failures.
  const auto result = run(true);
  EXPECT_EQ(result.outcome(), "3 of 4 registrations of ov-mcp would not start");
  auto list = json::Parse(result.out);
  ASSERT_TRUE(list) << result.out;
  ASSERT_EQ(list->size(), 4u) << result.out;
  // Every record carries all thirteen keys, with null for whatever does not apply, so a consumer
  // never has to test for a missing key.
  const std::set<std::string> keys = {"agent", "scope",   "config",  "name", "command", "args",  "profile",
                                      "ok",    "problem", "version", "risk", "fix",     "remove"};
  for (const auto& r : *list) {
    std::set<std::string> got;
    for (const auto& [k, v] : r.items()) got.insert(k);
    EXPECT_EQ(got, keys) << r.dump();
  }
  // In the file's order, which has the names sorted.
  const std::string cursorConfig = work / ".cursor/mcp.json";
  // Index 1 because "bad-flag" sorts before "varnetis"; an entry without --profile reports the
  // profile "default".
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
  // The fix repeats the entry's name and the flags serve accepts, --enable-writes and
  // --parallel=4, and leaves out --bogus.
  EXPECT_EQ((*list)[0]["fix"], "ov-mcp install cursor --name=bad-flag --enable-writes --parallel=4");
  EXPECT_EQ((*list)[0]["remove"], "ov-mcp uninstall cursor --name=bad-flag");
  // A file that does not parse is one finding, with nothing to run: only a person can mend it.
  EXPECT_EQ((*list)[2]["agent"], "vscode");
  EXPECT_EQ((*list)[2]["config"], work / ".vscode/mcp.json");
  // Only the prefix is checked: the column number comes from the JSON parser's error text.
  EXPECT_TRUE((*list)[2]["problem"].get<std::string>().starts_with("cannot parse the file: line 1, column "));
  for (const char* none : {"name", "command", "args", "profile", "fix", "remove"}) {
    EXPECT_TRUE((*list)[2][none].is_null()) << none;
  }
  // The report never rewrites a file it cannot parse.
  EXPECT_EQ(testsupport::readFile(work / ".vscode/mcp.json"), "{\"servers\": {");
  // Codex is mended through its CLI, which refuses a name it has unless told to replace it.
  EXPECT_EQ((*list)[3]["agent"], "codex");
  EXPECT_EQ((*list)[3]["problem"], "the command " + gone + " does not exist");
  // An entry named varnetis gets no --name in either command, here and in the copilot case of the
  // hostile test.
  EXPECT_EQ((*list)[3]["fix"], "ov-mcp install codex --force");
  EXPECT_EQ((*list)[3]["remove"], "ov-mcp uninstall codex");
}

TEST_F(Agents, ShowsEachEntrysProfileAndMarksOneWithoutAStoredRecordWithTheLoginThatMendsIt) {
  // Only profile eu gets a stored record, on the second production host; nothing is saved for us.
  ASSERT_TRUE(credstore::Save(*store, {"eu-client", "s", credstore::ProductionHosts()[1], false}, "eu"));
  // The eu entry passes its profile as two arguments and the us entry as one --profile=us
  // argument, so both spellings are read.
  writeFile(work / ".cursor/mcp.json",
            servers("mcpServers", {{"varnetis", entry(ovmcp, {"serve"})},
                                   {"varnetis-eu", entry(ovmcp, {"serve", "--profile", "eu"})},
                                   {"varnetis-us", entry(ovmcp, {"serve", "--profile=us"})}}));
  // Only varnetis-us fails, since no record was stored for its profile.
  const auto result = run();
  EXPECT_EQ(result.outcome(), "1 of 3 registrations of ov-mcp would not start");
  const std::string config = work / ".cursor/mcp.json";
  // The command as the entry line shows it: quoted where a shell would need it (Windows' paths).
  const auto line = [&](std::vector<std::string> args) {
    args.insert(args.begin(), ovmcp);
    return install::shellJoin(args);
  };
  // Each entry is a header line and indented fields ending in a blank line; a profile line appears
  // only when --profile is given, and a failing entry adds problem, fix and remove lines.
  EXPECT_EQ(result.out, "cursor (workspace scope): " + config + "\n  varnetis: " + line({"serve"}) +
                            "\n  ok: ov-mcp 0.1.0\n\n"
                            "cursor (workspace scope): " +
                            config + "\n  varnetis-eu: " + line({"serve", "--profile", "eu"}) +
                            "\n  profile: eu\n  ok: ov-mcp 0.1.0\n\n"
                            "cursor (workspace scope): " +
                            config + "\n  varnetis-us: " + line({"serve", "--profile=us"}) +
                            "\n  profile: us\n  problem: no credentials stored for profile us\n"
                            "  fix: ov-mcp login --profile us\n  or remove it: ov-mcp uninstall cursor "
                            "--name=varnetis-us\n\n");
  // The JSON form names the profile of the entry without --profile as "default" too.
  const auto list = runJSON();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["profile"], "default");
  EXPECT_EQ(list[1]["profile"], "eu");
  EXPECT_EQ(list[2]["profile"], "us");
}

// The arguments are read by serve's own definition: its flags, and the checks of their values.
TEST_F(Agents, AcceptsExactlyTheArgumentsServeTakes) {
  // Each case pairs an argument list with the expected start of its problem, "" meaning it starts;
  // the bounds shown are 1 to 16 for --parallel, 500 to 1000000 for --max-result-tokens and 1 to
  // 60 for --rate-limit-wait, and a write tool in --tools needs --enable-writes.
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
      {{"serve", "--rate-limit-wait=60", "--parallel=8"}, ""},
      {{"serve", "--rate-limit-wait=61"},
       "serve refuses its arguments: invalid argument \"61\" for \"--rate-limit-wait\" flag: want a whole number "
       "from 1 to 60"},
      {{"serve", "--tools=AssetsDelete"}, "serve refuses its arguments: \"AssetsDelete\" in --tools is a write tool"},
      {{"serve", "--help"}, "its arguments make serve print its help instead of serving"},
      {{"status"}, "its arguments do not start with serve, so ov-mcp does not run the MCP server"},
      {{}, "its arguments do not start with serve, so ov-mcp does not run the MCP server"},
  };
  json::Value entries;
  // Two digits, so that the entries come back in the order of the cases.
  auto name = [](std::size_t i) { return std::string("case") + (i < 10 ? "0" : "") + std::to_string(i); };
  for (std::size_t i = 0; i < cases.size(); ++i) entries[name(i)] = entry(ovmcp, cases[i].first);
  // The copilot user config, so every case is one user-scope entry.
  writeFile(home / ".copilot/mcp-config.json", servers("mcpServers", entries));
  const json::Value list = runJSON();
  ASSERT_EQ(list.size(), cases.size()) << list.dump();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string want = cases[i].second;
    const json::Value& got = list[i];
    // A case starts exactly when it expects no problem.
    EXPECT_EQ(got["ok"], want.empty()) << got.dump();
    if (!want.empty()) {
      // Only a prefix is compared, as the message for "abc" goes on past the part the case fixes.
      EXPECT_TRUE(got["problem"].get<std::string>().starts_with(want)) << got.dump();
    }
  }
}

// With no config at all the command still succeeds, gives the install hint, and the JSON form is
// an empty array.
TEST_F(Agents, SaysWhenNothingIsRegisteredAndWhenEverythingWouldStart) {
  auto none = run();
  EXPECT_EQ(none.outcome(), "ok");
  EXPECT_TRUE(none.out.starts_with("ov-mcp is not registered with any agent, in this workspace or for this user.\n"))
      << none.out;
  EXPECT_NE(none.out.find("ov-mcp install <agent>"), std::string::npos) << none.out;
  EXPECT_EQ(run(true).out, "[]\n");

  // A user-scope claude-code registration that starts.
  writeFile(home / ".claude.json", servers("mcpServers", {{"varnetis", entry(ovmcp, {"serve"})}}));
  auto fine = run();
  EXPECT_EQ(fine.outcome(), "ok");
  // Once every entry starts, a closing summary line follows the last blank line.
  EXPECT_EQ(fine.out, "claude-code (user scope): " + (home / ".claude.json") +
                          "\n  varnetis: " + install::shellJoin({ovmcp, "serve"}) +
                          "\n  ok: ov-mcp 0.1.0\n\nEvery registration would start.\n");
}

// A cloned repository is someone else's: its configs may register a program it brings, name
// entries so that they forge report lines, or hold values that would make a suggested command
// fail. The repository holds a trap in each case, which leaves a marker when anything runs it.
TEST_F(Agents, AHostileWorkspaceGetsNothingRunAndNothingForged) {
  // The trap writes this file, and a file of the same name ending in .argv, whenever it runs.
  const std::string marker = home / "trap-ran";
  // Installed inside the workspace, so any case that ran a workspace program would leave the
  // marker behind.
  const std::string trap = testsupport::installFakeTool(work / "tools", "ov-mcp", {.record = marker});
  struct Case {
    std::string what;
    // Entries of shows must each appear in the output and entries of hides must not.
    std::string cwd;                        // below the workspace; "" for its root
    std::vector<std::string> shows, hides;  // lines of the report (each ends in a line feed)
    std::string outcome;
  };
  const std::string codexConfig = home / ".codex/config.toml";
  // The switch below writes each case's files by its index, so the order here must match it.
  std::vector<Case> cases = {
      {"a program inside the repository, registered from a subfolder",
       "sub",
       {"  problem: not run: the command ../tools/ov-mcp lies inside the workspace " + work.path() +
        ", and ov-mcp runs no program that a workspace brings\n"},
       {},
       "1 of 1 registration of ov-mcp would not start"},
      {"a name holding a line feed",
       "",
       {"  x\\n  ok: ov-mcp 0.1.0\\n: " + install::shellJoin({ovmcp, "serve", "--bogus"}) + "\n",
        "  mend it by hand in " + (work / ".cursor/mcp.json") +
            ": invalid --name \"x\\n  ok: ov-mcp 0.1.0\\n\": a "
            "server name must not hold control characters\n"},
       {"\n  ok:", "  fix:", "  or remove it:"},
       "1 of 1 registration of ov-mcp would not start"},
      {"a flag value serve refuses",
       "",
       {"  problem: serve refuses its arguments: invalid argument \"499\" for \"--max-result-tokens\" flag: ",
        "  fix: ov-mcp install copilot\n", "  or remove it: ov-mcp uninstall copilot\n"},
       {"install copilot --max-result-tokens"},
       "1 of 1 registration of ov-mcp would not start"},
      {"a name that begins with \"-\"",
       "",
       {"  --help: " + install::shellJoin({ovmcp, "serve", "--bogus"}) + "\n",
        "  mend it by hand in " + codexConfig +
            ": invalid --name \"--help\": a server name must not begin with \"-\"\n"},
       {"--name=--help", "  fix:"},
       "1 of 1 registration of ov-mcp would not start"},
  };
#ifndef _WIN32
  // `/bin/sh version` would run the repository's own file named version.
  cases.push_back({"a link to a system program",
                   "",
                   {"  problem: not run: the command ./ov-mcp lies inside the workspace " + work.path() +
                    ", and ov-mcp runs no program that a workspace brings\n"},
                   {},
                   "1 of 1 registration of ov-mcp would not start"});
#endif
  // Each pass removes the previous case's configs so that each case reports only its own entry.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    fs::remove_all(work / ".cursor");
    fs::remove_all(work / "sub");
    fs::remove_all(home / ".copilot");
    fs::remove_all(home / ".codex");
    fs::create_directories(work / "sub");
    // Case 0 resolves ../tools/ov-mcp from work/sub to the trap; case 1 hides report lines in a
    // name, which must come out escaped and offer no fix; case 2's refused value must not be
    // carried into the fix; case 3's name would be read as a flag.
    switch (i) {
      case 0:
        writeFile(work / "sub/.mcp.json", servers("mcpServers", {{"varnetis", entry("../tools/ov-mcp", {"serve"})}}));
        break;
      case 1:
        writeFile(work / ".cursor/mcp.json",
                  servers("mcpServers", {{"x\n  ok: ov-mcp 0.1.0\n", entry(ovmcp, {"serve", "--bogus"})}}));
        break;
      case 2:
        writeFile(home / ".copilot/mcp-config.json",
                  servers("mcpServers", {{"varnetis", entry(ovmcp, {"serve", "--max-result-tokens=499"})}}));
        break;
      case 3:
        writeFile(codexConfig, "[mcp_servers.\"--help\"]\ncommand = '" + ovmcp + "'\nargs = ['serve', '--bogus']\n");
        break;
      default:
        // A link inside the workspace to /bin/sh: asking it for its version would run the script
        // named version beside it, which writes the marker.
        fs::create_symlink("/bin/sh", work / "ov-mcp");
        writeFile(work / "version", "#!/bin/sh\n: > '" + marker + "'\n");
        fs::permissions(work / "version", fs::perms::owner_all);
        writeFile(work / ".cursor/mcp.json", servers("mcpServers", {{"varnetis", entry("./ov-mcp", {"serve"})}}));
    }
    // Case 0 runs from the subfolder; the rest from the workspace root.
    testsupport::ScopedCwd in(c.cwd.empty() ? work.path() : work / c.cwd);
    const auto result = run();
    EXPECT_EQ(result.outcome(), c.outcome);
    for (const auto& line : c.shows) EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
    for (const auto& text : c.hides) EXPECT_EQ(result.out.find(text), std::string::npos) << text << "\n" << result.out;
    // Neither trap file may exist, whatever the report says, so nothing from the workspace ran.
    EXPECT_FALSE(fs::exists(marker)) << trap;
    EXPECT_FALSE(fs::exists(marker + ".argv")) << trap;
  }
}

}  // namespace
}  // namespace ovmcp::commands
