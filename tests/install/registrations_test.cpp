/*
 * Tests for FindRegistrations, which reads each agent's config files under a temporary home and
 * workspace and reports every server entry whose command is this program, and for IsThisProgram,
 * which makes that call from the command's file name. The AgentConfigs fixture holds the variables
 * that move agents' files unset and points APPDATA into the temporary home, so only files the
 * tests write can be found. `describe` turns each finding into one line and the tests compare
 * whole lists, so the order of findings is checked too. Problems are findings as well: a bad file
 * or entry yields one line with its problem, and reading goes on.
 */
#include "install/registrations.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "install/agents.hpp"
#include "install/select.hpp"
#include "platform/json/json.hpp"
#include "support/scoped.hpp"

namespace ovmcp::install {
namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fs = std::filesystem;

// One line per finding: where, what, and the problem if any.
std::string describe(const Registration& r) {
  // Example: "cursor user /h/.cursor/mcp.json v: ov-mcp serve". A finding about a whole file has
  // no name, so its path is followed directly by " problem: ..."; the unusable-file test depends
  // on this.
  std::string line = r.agent + " " + r.scope + " " + r.config;
  if (!r.name.empty()) line += " " + r.name + ":";
  // An entry whose command is not text has none, so its line goes from "v:" straight to the
  // problem.
  if (r.command) line += " " + *r.command;
  for (const auto& a : r.args) line += " " + a;
  // runIn appears in parentheses; in the first test only entries from the workspace root have one.
  if (!r.runIn.empty()) line += " (in " + r.runIn + ")";
  if (!r.problem.empty()) line += " problem: " + r.problem;
  return line;
}

std::vector<std::string> describeAll(const std::vector<Registration>& found) {
  std::vector<std::string> lines;
  for (const auto& r : found) lines.push_back(describe(r));
  return lines;
}

std::string servers(const char* key, json::Value entries) {
  // Each file starts with a // comment line, so every reader these files are fed to must skip
  // comments for the expected findings to appear.
  return "// written by hand\n" + json::EncodeCompact(json::Value{{key, std::move(entries)}}) + "\n";
}

// Arguments default to {"serve"}, which is why most expected lines end in " serve".
json::Value command(const std::string& program, std::vector<std::string> args = {"serve"}) {
  return {{"command", program}, {"args", std::move(args)}};
}

class AgentConfigs : public ::testing::Test {
 protected:
  TempDir home;
  TempDir work;
  ScopedEnv xdg{"XDG_CONFIG_HOME", std::nullopt};
  ScopedEnv copilotHome{"COPILOT_HOME", std::nullopt};
  ScopedEnv codexHome{"CODEX_HOME", std::nullopt};
  ScopedEnv claudeConfigDir{"CLAUDE_CONFIG_DIR", std::nullopt};
  // On Windows the per-user settings folder comes from APPDATA, which this keeps inside the
  // temporary home.
  ScopedEnv appData{"APPDATA", home / "AppData/Roaming"};

  // A per-user settings file under the settings folder of the system that runs the tests.
  std::string userConfig(const std::string& rel) const {
#ifdef _WIN32
    // The same folder APPDATA points to above.
    return home / ("AppData/Roaming/" + rel);
#else
    return home / (".config/" + rel);
#endif
  }

  // Only the home folder is set; the first test finds its workspace from the current folder, the
  // others set baseDir.
  installConfig request() const {
    installConfig cfg;
    cfg.homeDir = home.path();
    return cfg;
  }
};

TEST_F(AgentConfigs, FindsThisProgramWhereEachAgentKeepsItsServers) {
  // The .git folder marks work as the workspace root while the current folder is sub, so project
  // files in both folders are found.
  fs::create_directories(work / ".git");
  const std::string sub = work / "sub";
  fs::create_directories(sub);
  testsupport::ScopedCwd cwd(sub);
  // Neither entry runs this program (one has a url and no command), so neither may appear among
  // the findings.
  const json::Value other = command("npx", {"-y", "other-server"});
  const json::Value remote = {{"url", "https://mcp.example.com"}};

  writeFile(work / ".cursor/mcp.json",
            servers("mcpServers", {{"cursor-ws", command("/opt/ov-mcp")}, {"other", other}, {"remote", remote}}));
  writeFile(home / ".cursor/mcp.json", servers("mcpServers", {{"cursor-user", command("ov-mcp")}}));
  writeFile(work / ".vscode/mcp.json", servers("servers", {{"vscode-ws", command("/opt/ov-mcp.exe")}}));
  // /opt/OV-MCP and /opt/ov-mcp.exe still count, as the expected lines show.
  writeFile(userConfig("Code/User/mcp.json"), servers("servers", {{"vscode-user", command("/opt/OV-MCP")}}));
  writeFile(userConfig("Claude/claude_desktop_config.json"),
            servers("mcpServers", {{"desktop", command("/opt/ov-mcp")}}));
  writeFile(work / ".mcp.json", servers("mcpServers", {{"project-root", command("/opt/ov-mcp")}}));
  writeFile(sub + "/.mcp.json", servers("mcpServers", {{"project-sub", command("/opt/ov-mcp")}, {"other", other}}));
  // Claude Code keys projects by folder (with "/" on Windows too); only this workspace's count.
  const json::Value projects = {
      {work.path(), {{"mcpServers", {{"local-root", command("/opt/ov-mcp")}}}}},
      {fs::path(sub).generic_string(), {{"mcpServers", {{"local-sub", command("/opt/ov-mcp")}}}}},
      {(home / "elsewhere"), {{"mcpServers", {{"local-elsewhere", command("/opt/ov-mcp")}}}}},
  };
  // One file holds user servers and per-folder projects; the project keyed by home / "elsewhere"
  // and the unrelated numStartups must yield nothing.
  writeFile(home / ".claude.json",
            json::EncodeCompact({{"mcpServers", {{"claude-user", command("/opt/ov-mcp")}, {"other", other}}},
                                 {"projects", projects},
                                 {"numStartups", 12}}));
  // Of the three TOML tables only codex-user runs this program; its args list carries over whole.
  writeFile(home / ".codex/config.toml",
            "model = \"o3\"\n\n"
            "[mcp_servers.codex-user]\ncommand = \"/opt/ov-mcp\"\nargs = [\"serve\", \"--enable-writes\"]\n\n"
            "[mcp_servers.other]\ncommand = \"npx\"\n\n"
            "[mcp_servers.remote]\nurl = \"https://mcp.example.com\"\n");
  writeFile(home / ".copilot/mcp-config.json", servers("mcpServers", {{"copilot", command("/opt/ov-mcp")}}));
  writeFile(home / ".factory/mcp.json", servers("mcpServers", {{"droid", command("/opt/ov-mcp")}}));
  // OpenCode keeps the program and its arguments in one command list; everything after the first
  // item becomes args.
  writeFile(work / "opencode.jsonc",
            servers("mcp", {{"opencode-ws", {{"type", "local"}, {"command", {"/opt/ov-mcp", "serve", "--tools=X"}}}}}));
  writeFile(home / ".config/opencode/opencode.json",
            servers("mcp", {{"opencode-user", {{"command", {"/opt/ov-mcp", "serve"}}}}}));

  const std::string claudeJSON = home / ".claude.json";
  // The expected order is the order in which agents and their files are read.
  const std::vector<std::string> want = {
      "cursor workspace " + (work / ".cursor/mcp.json") + " cursor-ws: /opt/ov-mcp serve",
      "cursor user " + (home / ".cursor/mcp.json") + " cursor-user: ov-mcp serve",
      "vscode workspace " + (work / ".vscode/mcp.json") + " vscode-ws: /opt/ov-mcp.exe serve",
      "vscode user " + userConfig("Code/User/mcp.json") + " vscode-user: /opt/OV-MCP serve",
      "claude-desktop user " + userConfig("Claude/claude_desktop_config.json") + " desktop: /opt/ov-mcp serve",
      "claude-code project " + (work / ".mcp.json") + " project-root: /opt/ov-mcp serve (in " + work.path() + ")",
      "claude-code project " + (work / "sub/.mcp.json") + " project-sub: /opt/ov-mcp serve",
      "claude-code local " + claudeJSON + " local-root: /opt/ov-mcp serve (in " + work.path() + ")",
      "claude-code local " + claudeJSON + " local-sub: /opt/ov-mcp serve",
      "claude-code user " + claudeJSON + " claude-user: /opt/ov-mcp serve",
      "codex user " + (home / ".codex/config.toml") + " codex-user: /opt/ov-mcp serve --enable-writes",
      "copilot user " + (home / ".copilot/mcp-config.json") + " copilot: /opt/ov-mcp serve",
      "factory-droid user " + (home / ".factory/mcp.json") + " droid: /opt/ov-mcp serve",
      "opencode workspace " + (work / "opencode.jsonc") + " opencode-ws: /opt/ov-mcp serve --tools=X",
      "opencode user " + (home / ".config/opencode/opencode.json") + " opencode-user: /opt/ov-mcp serve",
  };
  const auto found = FindRegistrations(request());
  EXPECT_EQ(describeAll(found), want);
  for (const auto& r : found) {
    // The configs inside the workspace belong to it (or to the folder below it).
    if (r.config.starts_with(work.path())) {
      EXPECT_TRUE(r.workspace == work.path() || r.workspace == sub) << describe(r);
    }
  }
}

// Each agent's row reads back what registers this program with that agent: for a file agent
// what install writes, for the others what their CLIs write.
TEST_F(AgentConfigs, EachAgentReadsBackItsRegistration) {
  // The same JSON text serves every agent whose CLI writes an mcpServers object.
  const std::string entry = "{\"mcpServers\": {\"varnetis\": {\"command\": \"/opt/ov-mcp\", \"args\": [\"serve\"]}}}\n";
  const std::map<std::string_view, std::pair<std::string, std::string>> writtenByCLI = {
      {"claude-code", {home / ".claude.json", entry}},
      {"codex",
       {home / ".codex/config.toml", "[mcp_servers.varnetis]\ncommand = \"/opt/ov-mcp\"\nargs = [\"serve\"]\n"}},
      {"factory-droid", {home / ".factory/mcp.json", entry}},
  };
  for (const Agent& agent : Agents()) {
    SCOPED_TRACE(agent.name);
    ASSERT_NE(agent.readRegistrations, nullptr);
    for (const TempDir* d : {&home, &work}) {
      // home and work are emptied before each agent, so every agent sees only its own file.
      for (const auto& e : fs::directory_iterator(d->path())) fs::remove_all(e.path());
    }
    installConfig cfg = request();
    cfg.baseDir = work.path();
    // Delegated agents get the file their CLI would write; every other agent gets its file from
    // runInstall itself.
    if (agent.delegated()) {
      ASSERT_TRUE(writtenByCLI.contains(agent.name));
      const auto& [path, text] = writtenByCLI.at(agent.name);
      writeFile(path, text);
    } else {
      installConfig add = cfg;
      add.agent = agent.name;
      add.command = "/opt/ov-mcp";
      add.serverName = "varnetis";
      std::ostringstream out;
      // Output and errors share one stream, so a failed install shows both in its message.
      add.out = add.err = &out;
      ASSERT_TRUE(runInstall(add)) << out.str();
    }
    const auto found = FindRegistrations(cfg);
    // Exactly one finding: each agent reads back its own registration and nothing else.
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(describeAll(found));
    EXPECT_EQ(found[0].agent, agent.name);
    EXPECT_EQ(found[0].name, "varnetis");
    EXPECT_EQ(found[0].command, "/opt/ov-mcp");
    EXPECT_EQ(found[0].args, std::vector<std::string>{"serve"});
  }
}

TEST_F(AgentConfigs, CodexHomeAndClaudeConfigDirMoveThoseAgentsFiles) {
  const TempDir elsewhere;
  // Both variables point the agents elsewhere, so the codex file under home must be ignored.
  ScopedEnv codex{"CODEX_HOME", elsewhere / "codex"};
  ScopedEnv claude{"CLAUDE_CONFIG_DIR", elsewhere / "claude"};
  writeFile(elsewhere / "codex/config.toml", "[mcp_servers.v]\ncommand = \"ov-mcp\"\n");
  writeFile(elsewhere / "claude/.claude.json", servers("mcpServers", {{"v", command("ov-mcp")}}));
  writeFile(home / ".codex/config.toml", "[mcp_servers.ignored]\ncommand = \"ov-mcp\"\n");
  installConfig cfg = request();
  cfg.baseDir = work.path();
  EXPECT_EQ(describeAll(FindRegistrations(cfg)),
            (std::vector<std::string>{"claude-code user " + (elsewhere / "claude/.claude.json") + " v: ov-mcp serve",
                                      "codex user " + (elsewhere / "codex/config.toml") + " v: ov-mcp"}));
}

// Each bad file or entry is one finding with its problem, and the files after it are still
// read (Copilot's, which comes later in the agent order).
TEST_F(AgentConfigs, ReportsEachUnusableFileOrEntryAndGoesOn) {
  struct Case {
    std::string what;
    std::string file;  // under home
    std::function<void(const std::string& path)> make;
    std::string want;  // the finding for that file
  };
  // Turns fixed content into a maker that writes it at the given path.
  const auto text = [](std::string content) {
    return [content](const std::string& path) { writeFile(path, content); };
  };
  const std::string cursor = ".cursor/mcp.json";
  const std::string codex = ".codex/config.toml";
  const std::string opencode = ".config/opencode/opencode.json";
  std::vector<Case> cases = {
      {"empty", cursor, text(""), " problem: cannot parse the file: line 1, column 1: unexpected end of input"},
      {"truncated", cursor, text("{\"mcpServers\": {\"v\": {\"command\": \"/opt/ov-m"),
       " problem: cannot parse the file: line 1, column "},
      {"UTF-16", cursor, text(std::string("\xff\xfe{\0}\0", 6)), " problem: cannot parse the file: line 1, column 1:"},
      {"a list", cursor, text("[]"), " problem: the file does not hold a JSON object"},
      {"command not a text", cursor, text(R"({"mcpServers": {"v": {"command": 5}}})"),
       " v: problem: its \"command\" is not a text"},
      {"args not a list", cursor, text(R"({"mcpServers": {"v": {"command": "ov-mcp", "args": "serve"}}})"),
       " v: ov-mcp problem: its \"args\" is not a list of texts"},
      {"entry not an object", cursor, text(R"({"mcpServers": {"v": "ov-mcp serve"}})"),
       " v: problem: the entry is not an object"},
      {"OpenCode command as a text", opencode, text(R"({"mcp": {"v": {"command": "ov-mcp serve"}}})"),
       " v: problem: its \"command\" is not a list of texts beginning with the program"},
      {"TOML command not a text", codex, text("[mcp_servers.v]\ncommand = 5\n"),
       " v: problem: its \"command\" is not a text"},
      {"TOML truncated", codex, text("[mcp_servers.v]\ncommand = \"ov-m"), " problem: cannot parse the file: line 2"},
      {"TOML not UTF-8", codex, text("[mcp_servers.v]\ncommand = \"/opt/\xff/ov-mcp\"\n"),
       " problem: cannot parse the file: line 2"},
      {"huge", cursor, text(servers("mcpServers", {{"v", command("ov-mcp")}}) + std::string(2000, ' ')),
       " problem: cannot read the file: larger than 1024 bytes"},
      {"a folder", cursor, [](const std::string& path) { fs::create_directories(path); },
       " problem: cannot read the file: is a directory"},
  };
#ifndef _WIN32
  // Links are read through, as the agents read them; one that leads nowhere is said.
  cases.push_back({"link to a config", cursor,
                   [&](const std::string& path) {
                     // The real file lies outside the agent's folder; only the link sits where
                     // Cursor's config is read.
                     writeFile(home / "real.json", servers("mcpServers", {{"v", command("ov-mcp")}}));
                     fs::create_directories(fs::path(path).parent_path());
                     fs::create_symlink(home / "real.json", path);
                   },
                   " v: ov-mcp serve"});
  cases.push_back({"link to nothing", cursor,
                   [](const std::string& path) {
                     fs::create_directories(fs::path(path).parent_path());
                     fs::create_symlink("missing.json", path);
                   },
                   " problem: the file is a link to a file that does not exist"});
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // home starts empty for each case, so only this case's file and Copilot's exist.
    fs::remove_all(home.path());
    fs::create_directories(home.path());
    c.make(home / c.file);
    // Copilot's file is rewritten every time; finding it shows that reading went on after the bad
    // file.
    writeFile(home / ".copilot/mcp-config.json", servers("mcpServers", {{"copilot", command("ov-mcp")}}));
    installConfig cfg = request();
    cfg.baseDir = work.path();
    // 1024 is the byte limit behind the "huge" case.
    auto found = describeAll(FindRegistrations(cfg, 1024));
    ASSERT_EQ(found.size(), 2u) << ::testing::PrintToString(found);
    // Whichever order the two findings come in, Copilot's is moved to the second place.
    if (found[0].starts_with("copilot user ")) std::swap(found[0], found[1]);
    EXPECT_TRUE(found[1].starts_with("copilot user ")) << found[1];
    const std::string path = home / c.file;
    // Only the text after the path is compared, and only as a prefix, so line and column numbers
    // can stay open.
    const auto at = found[0].find(path);
    ASSERT_NE(at, std::string::npos) << found[0];
    EXPECT_TRUE(found[0].substr(at + path.size()).starts_with(c.want)) << found[0];
  }
}

TEST(IsThisProgram, ByTheCommandsFileName) {
  // The file name must be ov-mcp, with .exe allowed and letter case ignored; ov-mcp-old, ov-mcp.sh
  // and a folder named ov-mcp do not count.
  for (const std::string yes : {"ov-mcp", "/usr/local/bin/ov-mcp", "./ov-mcp", "/opt/OV-MCP.exe"}) {
    EXPECT_TRUE(IsThisProgram(yes)) << yes;
  }
  for (const std::string no : {"", "npx", "ov-mcp-old", "/opt/ov-mcp/node", "ov-mcp.sh"}) {
    EXPECT_FALSE(IsThisProgram(no)) << no;
  }
#ifdef _WIN32
  // On Windows a path with backslashes is split the same way.
  EXPECT_TRUE(IsThisProgram("C:\\Program Files\\ov-mcp\\ov-mcp.exe"));
#endif
}

}  // namespace
}  // namespace ovmcp::install
