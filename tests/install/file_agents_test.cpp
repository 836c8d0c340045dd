/*
 * Tests agents registered by editing a JSON or JSONC config file. It covers where each agent's
 * file lives (workspace root, home, the OS settings folder, or a folder named by an environment
 * variable), the exact entry written under each agent's key, and the announcement printed before
 * writing. It also checks file modes, writes through symbolic links to their target, and uninstall
 * removing only the named server. The fixture gives each test a temporary home and workspace and a
 * 022 umask, and clears or redirects variables that point elsewhere. request() fills every path
 * and stream, so runInstall and runUninstall touch nothing outside them.
 */
#include "install/file_agents.hpp"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "install/patch.hpp"
#include "install/select.hpp"
#include "install/test_support.hpp"
#include "install/uninstall.hpp"
#include "platform/jsonc/jsonc.hpp"

namespace ovmcp::install {
namespace {

using testsupport::kept;
using testsupport::modeOf;
using testsupport::native;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::storedEntry;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fs = std::filesystem;

constexpr const char* kCommand = "/opt/ov mcp/ov-mcp";
// Only the first %s is replaced, by workspaceScopeLine, with the agent name; it is never used as a
// format string.
constexpr const char* kWorkspaceScope =
    "  Scope:   workspace root \xE2\x80\x94 open this folder in %s, or use --global for all workspaces\n";

std::string workspaceScopeLine(const std::string& agent) {
  std::string line = kWorkspaceScope;
  return line.replace(line.find("%s"), 2, agent);
}

class FileAgents : public ::testing::Test {
 protected:
  TempDir home;
  TempDir work;
  // A fixed umask makes the mode of new files predictable, so a fresh file that is not private can
  // be expected at 0644.
  testsupport::ScopedUmask umask{022};
  // These variables are cleared for each test, so default locations under home are used unless a
  // test sets them itself.
  ScopedEnv xdg{"XDG_CONFIG_HOME", std::nullopt};
  ScopedEnv copilotHome{"COPILOT_HOME", std::nullopt};
  ScopedEnv appData{"APPDATA", home / "AppData/Roaming"};  // where Windows keeps per-user settings

  // A per-user settings file under the settings folder of the system that runs the tests.
  std::string userConfig(const std::string& rel) const {
#ifdef _WIN32
    // Matches the APPDATA value the fixture sets, so Windows per-user files also land inside the
    // temporary home.
    return home / ("AppData/Roaming/" + rel);
#else
    return home / (".config/" + rel);
#endif
  }
  std::ostringstream out, err;

  // baseDir is set to the workspace so workspace installs never use the real working directory;
  // tests that clear it rely on ScopedCwd instead.
  installConfig request(std::string agent) {
    installConfig cfg;
    cfg.agent = std::move(agent);
    cfg.command = kCommand;
    cfg.serverName = "varnetis";
    cfg.homeDir = home.path();
    cfg.baseDir = work.path();
    cfg.out = &out;
    cfg.err = &err;
    return cfg;
  }
};

// With baseDir cleared, the workspace is found from the working directory by walking up to the
// folder that holds .git, three levels above.
TEST_F(FileAgents, CursorInASubdirectoryOfARepositoryWritesAtTheRepositoryRoot) {
  fs::create_directories(work / ".git");
  fs::create_directories(work / "src/deep/er");
  testsupport::ScopedCwd cwd(work / "src/deep/er");
  installConfig cfg = request("cursor");
  cfg.baseDir.clear();
  ASSERT_TRUE(runInstall(cfg));
  const std::string path = work / ".cursor/mcp.json";
  // Install prints a heading, the absolute config path, the shell-joined command, a scope line for
  // agents with workspaces, and then the done line.
  EXPECT_EQ(out.str(),
            "Installing varnetis for cursor\n"
            "  Config:  " +
                path +
                "\n"
                "  Command: '/opt/ov mcp/ov-mcp' serve\n" +
                workspaceScopeLine("cursor") + "Installed varnetis into " + path + "\n");
  EXPECT_EQ(storedEntry(path, "mcpServers"),
            json::Value({{"type", "stdio"}, {"command", kCommand}, {"args", {"serve"}}}));
  // A new workspace file gets 0644 under the 022 umask.
  EXPECT_EQ(modeOf(path), kept(0644));
  EXPECT_EQ(err.str(), "");
}

// A relative baseDir is resolved against the working directory for the Config line, while the done
// line keeps the relative form in native separators.
TEST_F(FileAgents, TheDoneLineShowsThePathAsFoundAndTheConfigLineTheAbsolutePath) {
  testsupport::ScopedCwd cwd(work.path());
  installConfig cfg = request("cursor");
  cfg.baseDir = "ws";
  ASSERT_TRUE(runInstall(cfg));
  EXPECT_NE(out.str().find("  Config:  " + (work / "ws/.cursor/mcp.json") + "\n"), std::string::npos);
  EXPECT_NE(out.str().find("Installed varnetis into " + native("ws/.cursor/mcp.json") + "\n"), std::string::npos);
}

// A global install of the first agent writes under home; the second goes to the per-user settings
// folder and uses the "servers" key.
TEST_F(FileAgents, GlobalCursorAndVSCodeWriteUnderHome) {
  installConfig cfg = request("cursor");
  cfg.global = true;
  ASSERT_TRUE(runInstall(cfg));
  EXPECT_TRUE(fs::exists(home / ".cursor/mcp.json"));
  EXPECT_NE(out.str().find("  Scope:   global (all workspaces)\n"), std::string::npos);

  cfg.agent = "vscode";
  ASSERT_TRUE(runInstall(cfg));
  EXPECT_EQ(storedEntry(userConfig("Code/User/mcp.json"), "servers"),
            json::Value({{"type", "stdio"}, {"command", kCommand}, {"args", {"serve"}}}));
}

TEST_F(FileAgents, VSCodeInTheWorkspaceUsesTheServersKey) {
  ASSERT_TRUE(runInstall(request("vscode")));
  EXPECT_EQ(storedEntry(work / ".vscode/mcp.json", "servers")["type"], "stdio");
}

// This agent's file is created with mode 0600, and its entry uses type "local" with a tools list
// of "*", unlike the stdio entries of workspace agents.
TEST_F(FileAgents, CopilotIsPrivateAndListsAllTools) {
  ASSERT_TRUE(runInstall(request("copilot")));
  const std::string path = home / ".copilot/mcp-config.json";
  EXPECT_EQ(storedEntry(path, "mcpServers"),
            json::Value({{"type", "local"}, {"command", kCommand}, {"args", {"serve"}}, {"tools", {"*"}}}));
  EXPECT_EQ(modeOf(path), kept(0600));
  // Three announcement lines: no scope line for an agent without workspaces.
  EXPECT_EQ(out.str(),
            "Installing varnetis for copilot\n"
            "  Config:  " +
                path +
                "\n"
                "  Command: '/opt/ov mcp/ov-mcp' serve\n"
                "Installed varnetis into " +
                path + "\n");
}

// COPILOT_HOME, when set and non-empty, replaces home/.copilot as the folder that holds
// mcp-config.json.
TEST_F(FileAgents, CopilotFollowsCopilotHome) {
  TempDir copilotDir;
  {
    ScopedEnv set("COPILOT_HOME", copilotDir.path());
    ASSERT_TRUE(runInstall(request("copilot")));
  }
  EXPECT_EQ(storedEntry(copilotDir / "mcp-config.json", "mcpServers")["type"], "local");
  EXPECT_FALSE(fs::exists(home / ".copilot"));
  {
    ScopedEnv empty("COPILOT_HOME", "");  // empty counts as unset
    ASSERT_TRUE(runInstall(request("copilot")));
  }
  EXPECT_TRUE(fs::exists(home / ".copilot/mcp-config.json"));
}

// Uninstall edits the text in place: the other member, the spacing and the 0600 mode survive. A
// parse error stops it with the path, line and column, and the file is not changed.
TEST_F(FileAgents, UninstallRemovesOnlyItsEntryAndRefusesWhatItCannotRead) {
  const std::string path = work / ".cursor/mcp.json";
  writeFile(path, "{\"mcpServers\": {\"varnetis\": 1, \"mine\": 2}}\n", 0600);
  ASSERT_TRUE(runUninstall(request("cursor")));
  EXPECT_EQ(readFile(path), "{\"mcpServers\": {\"mine\": 2}}\n");
  EXPECT_EQ(modeOf(path), kept(0600));
  EXPECT_EQ(out.str(), "Removed varnetis from " + path + "\n");

  const std::string broken = "{\"mcpServers\": {\"varnetis\": 1,,}}\n";
  writeFile(path, broken, 0644);
  auto got = runUninstall(request("cursor"));
  ASSERT_FALSE(got);
  // rfind(prefix, 0) == 0 only checks that the message starts with the prefix, so the exact column
  // is left open.
  EXPECT_EQ(got.error().message().rfind("update " + path + ": line 1, column ", 0), 0u) << got.error().message();
  EXPECT_EQ(readFile(path), broken);
}

// A blank file holds no servers (install writes a fresh document into it); a name written
// twice loses both members, and the message says so.
TEST_F(FileAgents, UninstallReadsABlankFileAsNoServersAndRemovesEveryTwin) {
  const std::string path = work / ".cursor/mcp.json";
  // Empty and whitespace-only files are reported as holding no server and left exactly as they
  // were, not rewritten to {}.
  for (const std::string blank : {"", " \n\t\r\n"}) {
    out.str("");
    writeFile(path, blank);
    ASSERT_TRUE(runUninstall(request("cursor")));
    EXPECT_EQ(out.str(), "Nothing to remove: no varnetis server in " + path + "\n");
    EXPECT_EQ(readFile(path), blank);
  }
  out.str("");
  writeFile(path, "{\"mcpServers\": {\"varnetis\": 1, \"mine\": 2, \"varnetis\": 3}}\n");
  ASSERT_TRUE(runUninstall(request("cursor")));
  // Every member with the name is removed, and the count is reported.
  EXPECT_EQ(out.str(), "Removed varnetis from " + path + " (2 entries of that name)\n");
  EXPECT_EQ(readFile(path), "{\"mcpServers\": {\"mine\": 2}}\n");
}

#ifndef _WIN32
// Symbolic links on Windows need a privilege that most users lack.
// Whatever shape the link to the config has, install and uninstall write the file that the
// system reads through it, and leave the link and every other file alone.
TEST_F(FileAgents, InstallAndUninstallWriteTheFileALinkLeadsTo) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> links;  // link (under work) -> target
    std::string real;                                        // the file read through the link
  };
  const std::string far = work / "far";
  const std::vector<Case> cases = {
      {"relative", {{".cursor/mcp.json", "real.json"}}, ".cursor/real.json"},
      {"absolute", {{".cursor/mcp.json", far + "/real.json"}}, "far/real.json"},
      {"chained", {{".cursor/mcp.json", "a.json"}, {".cursor/a.json", "../far/b.json"}}, "far/b.json"},
      {"dot-dot after a linked folder",
       {{".cursor/hop", far + "/deep"}, {".cursor/mcp.json", "hop/../real.json"}},
       "far/real.json"},
      {"absolute with dot-dot after a linked folder",
       {{".cursor/hop", far + "/deep"}, {".cursor/mcp.json", work / ".cursor/hop/../real.json"}},
       "far/real.json"},
      {"linked folder", {{".cursor", "far/deep"}, {"far/deep/mcp.json", "../real.json"}}, "far/real.json"},
  };
  const std::string config = work / ".cursor/mcp.json";
  // Each case rebuilds both folder trees, so links and files from an earlier case cannot reach the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(work / ".cursor");
    fs::remove_all(far);
    fs::create_directories(far + "/deep");
    fs::create_directories(work / ".cursor");
    for (const auto& [link, target] : c.links) {
      // In the linked-folder case the real .cursor directory must go before a link can take its
      // name.
      if (link == ".cursor") fs::remove(work / ".cursor");
      fs::create_symlink(target, work / link);
    }
    // Decoys where a link followed by text would land.
    writeFile(work / ".cursor/real.json", "decoy\n");
    writeFile(far + "/deep/real.json", "decoy\n");
    writeFile(work / c.real, "{\"mcpServers\": {\"mine\": 1}}\n");

    ASSERT_TRUE(runInstall(request("cursor")));
    EXPECT_TRUE(fs::is_symlink(config));
    EXPECT_NE(readFile(config).find("\"varnetis\""), std::string::npos);
    // Reading through the link and reading the real file give the same text, and the link is still
    // a link, so the write went to the target instead of replacing the link.
    EXPECT_EQ(readFile(config), readFile(work / c.real));
    for (const std::string& decoy : {work / ".cursor/real.json", far + "/deep/real.json"}) {
      // A decoy path that is the real file in this case is skipped, since it was meant to change.
      if (fs::equivalent(decoy, work / c.real)) continue;
      EXPECT_EQ(readFile(decoy), "decoy\n") << decoy;
    }
    ASSERT_TRUE(runUninstall(request("cursor")));
    // Uninstall brings the real file back to its exact original text.
    EXPECT_EQ(readFile(work / c.real), "{\"mcpServers\": {\"mine\": 1}}\n");
    EXPECT_TRUE(fs::is_symlink(config));
  }

  // A dangling link gets its target made; a loop is refused before anything is written.
  fs::remove_all(work / ".cursor");
  fs::create_directories(work / ".cursor");
  // A link to a missing file: uninstall finds nothing and creates nothing, while install creates
  // the file the link names.
  fs::create_symlink("later.json", config);
  ASSERT_TRUE(runUninstall(request("cursor")));
  EXPECT_FALSE(fs::exists(work / ".cursor/later.json"));
  ASSERT_TRUE(runInstall(request("cursor")));
  EXPECT_NE(readFile(work / ".cursor/later.json").find("\"varnetis\""), std::string::npos);
  fs::remove(config);
  // Two links that point at each other make both commands fail with the system's loop error under
  // a "read" prefix.
  fs::create_symlink("loop.json", config);
  fs::create_symlink("mcp.json", work / ".cursor/loop.json");
  for (auto* run : {&runInstall, &runUninstall}) {
    auto got = (*run)(request("cursor"));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message(), "read " + config + ": too many levels of symbolic links");
  }
}
#endif

// Rewriting an existing file keeps its mode, even where a new file for that agent would get the
// other mode.
TEST_F(FileAgents, AnExistingFileKeepsItsMode) {
  writeFile(home / ".copilot/mcp-config.json", "{}\n", 0644);
  writeFile(work / ".cursor/mcp.json", "{}\n", 0600);
  ASSERT_TRUE(runInstall(request("copilot")));
  ASSERT_TRUE(runInstall(request("cursor")));
  EXPECT_EQ(modeOf(home / ".copilot/mcp-config.json"), kept(0644));
  EXPECT_EQ(modeOf(work / ".cursor/mcp.json"), kept(0600));
}

// This entry has no type member, and a command containing a space is written with no warning.
TEST_F(FileAgents, ClaudeDesktopEntryHasOnlyArgsAndCommand) {
  ASSERT_TRUE(runInstall(request("claude-desktop")));
  EXPECT_EQ(storedEntry(userConfig("Claude/claude_desktop_config.json"), "mcpServers"),
            json::Value({{"command", kCommand}, {"args", {"serve"}}}));
  EXPECT_EQ(err.str(), "");  // a --command with a space is written as typed, on Windows too
}

// The .jsonc file is edited whenever it exists, and otherwise the .json file, which is created
// when neither exists. The other file is left alone, and this agent's entry holds the program and
// its arguments as one command array.
TEST_F(FileAgents, OpenCodePrefersTheJsoncFile) {
  struct Case {
    bool jsonc, json;
    std::string edited;
  };
  for (const Case& c : {Case{true, true, "opencode.jsonc"}, Case{false, true, "opencode.json"},
                        Case{false, false, "opencode.json"}, Case{true, false, "opencode.jsonc"}}) {
    TempDir ws;
    if (c.jsonc) writeFile(ws / "opencode.jsonc", "// mine\n{}\n");
    if (c.json) writeFile(ws / "opencode.json", "{}\n");
    installConfig cfg = request("opencode");
    cfg.baseDir = ws.path();
    ASSERT_TRUE(runInstall(cfg));
    EXPECT_EQ(storedEntry(ws / c.edited, "mcp"), json::Value({{"type", "local"}, {"command", {kCommand, "serve"}}}));
    const std::string other = c.edited == "opencode.json" ? "opencode.jsonc" : "opencode.json";
    if (fs::exists(ws / other)) {
      EXPECT_EQ(readFile(ws / other), c.json && other == "opencode.json" ? "{}\n" : "// mine\n{}\n");
    }
  }
}

// A global install ignores baseDir and writes under XDG_CONFIG_HOME when it is set, else under
// home/.config.
TEST_F(FileAgents, GlobalOpenCodeFollowsXdgConfigHome) {
  TempDir xdgDir;
  installConfig cfg = request("opencode");
  cfg.global = true;
  cfg.baseDir = "/nonexistent/workspace";  // plays no part
  {
    ScopedEnv set("XDG_CONFIG_HOME", xdgDir.path());
    ASSERT_TRUE(runInstall(cfg));
  }
  EXPECT_TRUE(fs::exists(xdgDir / "opencode/opencode.json"));
  // Outside the inner scope the variable is cleared again, as the fixture left it.
  ASSERT_TRUE(runInstall(cfg));  // unset: under HOME
  EXPECT_TRUE(fs::exists(home / ".config/opencode/opencode.json"));
}

// The switch appears in the argument list for each entry format and in the displayed command.
TEST_F(FileAgents, EnableWritesAddsTheSwitchEverywhere) {
  installConfig cfg = request("opencode");
  cfg.enableWrites = true;
  ASSERT_TRUE(runInstall(cfg));
  EXPECT_EQ(storedEntry(work / "opencode.json", "mcp"),
            json::Value({{"type", "local"}, {"command", {kCommand, "serve", "--enable-writes"}}}));
  cfg.agent = "cursor";
  ASSERT_TRUE(runInstall(cfg));
  EXPECT_EQ(storedEntry(work / ".cursor/mcp.json", "mcpServers")["args"], json::Value({"serve", "--enable-writes"}));
  EXPECT_NE(out.str().find("  Command: '/opt/ov mcp/ov-mcp' serve --enable-writes\n"), std::string::npos);
}

// The argument order is fixed at serve, then --enable-writes, then --parallel=N, whatever order
// the fields were set in.
TEST_F(FileAgents, ParallelComesAfterEnableWrites) {
  installConfig cfg = request("cursor");
  cfg.parallel = 4;
  ASSERT_TRUE(runInstall(cfg));
  EXPECT_EQ(storedEntry(work / ".cursor/mcp.json", "mcpServers")["args"], json::Value({"serve", "--parallel=4"}));
  cfg.enableWrites = true;
  ASSERT_TRUE(runInstall(cfg));
  EXPECT_EQ(storedEntry(work / ".cursor/mcp.json", "mcpServers")["args"],
            json::Value({"serve", "--enable-writes", "--parallel=4"}));
}

// A relative command is stored as typed, and a second install replaces the entry by name instead
// of adding another.
TEST_F(FileAgents, AwkwardNamesAndCommandsReachTheFileIntact) {
  installConfig cfg = request("cursor");
  cfg.serverName = "my \"odd\" \\ sérver";
  cfg.command = "bin/ov mcp\\ov-mcp 'x'";    // relative: written as typed
  for (int round = 0; round < 2; ++round) {  // create, then patch
    ASSERT_TRUE(runInstall(cfg));
    EXPECT_EQ(storedEntry(work / ".cursor/mcp.json", "mcpServers", cfg.serverName)["command"], cfg.command);
  }
  auto doc = jsonc::Parse(readFile(work / ".cursor/mcp.json"));
  ASSERT_TRUE(doc);
  // members.at(0) is the server object; a single member there means the second round did not add a
  // duplicate.
  EXPECT_EQ(doc->members.at(0).value.members.size(), 1u);  // replaced, not added twice
  EXPECT_NE(out.str().find("  Command: 'bin/ov mcp\\ov-mcp '\"'\"'x'\"'\"'' serve\n"), std::string::npos);
}

// A truncated file makes install fail after the announcement and before the done line, and the
// file keeps its exact bytes.
TEST_F(FileAgents, ABrokenConfigFailsAfterTheAnnouncementAndStaysAsItWas) {
  const std::string path = work / ".cursor/mcp.json";
  writeFile(path, "{\n  \"mcpServers\": {\n}\n", 0600);
  auto got = runInstall(request("cursor"));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(),
            "update " + path + ": line 4, column 1: unexpected end of input after object member value");
  EXPECT_EQ(readFile(path), "{\n  \"mcpServers\": {\n}\n");
  EXPECT_EQ(out.str(),
            "Installing varnetis for cursor\n"
            "  Config:  " +
                path +
                "\n"
                "  Command: '/opt/ov mcp/ov-mcp' serve\n" +
                workspaceScopeLine("cursor"));
}

// The path helpers take the OS name, home and APPDATA as arguments. On darwin they use
// Library/Application Support, on windows APPDATA, which is an error when empty, and on other
// systems home/.config, ignoring APPDATA. The global path helper uses XDG_CONFIG_HOME when it is
// non-empty and accepts a trailing slash.
TEST(FileConfigPaths, PerUserFilesByOperatingSystem) {
  struct Case {
    std::string os, appData, vscode, claude;
  };
  const std::vector<Case> cases = {
      {"darwin", "/ignored", "/home/u/Library/Application Support/Code/User/mcp.json",
       "/home/u/Library/Application Support/Claude/claude_desktop_config.json"},
      {"windows", "/appdata/Roaming", "/appdata/Roaming/Code/User/mcp.json",
       "/appdata/Roaming/Claude/claude_desktop_config.json"},
      {"linux", "/ignored", "/home/u/.config/Code/User/mcp.json", "/home/u/.config/Claude/claude_desktop_config.json"},
      {"freebsd", "", "/home/u/.config/Code/User/mcp.json", "/home/u/.config/Claude/claude_desktop_config.json"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vscodeUserMcpPath(c.os, "/home/u", c.appData).value(), native(c.vscode));
    EXPECT_EQ(claudeDesktopConfigPath(c.os, "/home/u", c.appData).value(), native(c.claude));
  }
  EXPECT_EQ(vscodeUserMcpPath("windows", "/home/u", "").error().message(),
            "APPDATA is not set; cannot locate the VS Code user config");
  EXPECT_EQ(claudeDesktopConfigPath("windows", "/home/u", "").error().message(),
            "APPDATA is not set; cannot locate Claude Desktop config");
  EXPECT_EQ(openCodeGlobalConfigPath("/home/u", ""), native("/home/u/.config/opencode/opencode.json"));
  EXPECT_EQ(openCodeGlobalConfigPath("/home/u", "/xdg/"), native("/xdg/opencode/opencode.json"));
}

}  // namespace
}  // namespace ovmcp::install
