/*
 * Tests agents that are registered by running the agent's own command-line program instead of
 * editing a config file. shellJoin renders arguments for display, and delegatedInvocation builds
 * the program and argument list for each agent. The fixture puts fake programs on a private PATH;
 * they record their arguments and their standard input. runInstall and runUninstall are then
 * checked end to end: the echoed command, output passed through, exit status, the force path, and
 * how the program is found.
 */
#include "install/delegate.hpp"
#include "install/agents.hpp"

#include <sstream>

#include <gtest/gtest.h>

#include "install/select.hpp"
#include "install/test_support.hpp"
#include "install/uninstall.hpp"
#include "support/fake_tool.hpp"

namespace ovmcp::install {
namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using Args = std::vector<std::string>;

// A word is single-quoted only when it is empty or holds a space, tab, newline, quote or
// backslash. Shell characters such as $, ;, backticks, | and glob characters pass unquoted, as
// does a carriage return, and an embedded single quote becomes '"'"'. An empty list joins to an
// empty string.
TEST(ShellJoin, QuotesOnlyWhatAShellWouldSplitOrInterpretAsQuoting) {
  const std::vector<std::pair<Args, std::string>> cases = {
      {{""}, "''"},
      {{"it's"}, "'it'\"'\"'s'"},
      {{"C:\\Program Files\\ov-mcp.exe"}, "'C:\\Program Files\\ov-mcp.exe'"},
      {{"C:\\ov-mcp.exe"}, "'C:\\ov-mcp.exe'"},
      {{"$HOME;`x`|&*?()"}, "$HOME;`x`|&*?()"},
      {{"a\rb"}, "a\rb"},
      {{"tab\there", "line\nfeed", "say \"hi\""}, "'tab\there' 'line\nfeed' 'say \"hi\"'"},
      {{"a", "", "b c"}, "a '' 'b c'"},
      {{}, ""},
  };
  for (const auto& [words, want] : cases) EXPECT_EQ(shellJoin(words), want);
}

// The command contains a space, so quoting shows in every expectation that displays it.
installConfig request(std::string agent) {
  installConfig cfg;
  cfg.agent = std::move(agent);
  cfg.command = "/opt/ov mcp/ov-mcp";
  cfg.serverName = "varnetis";
  return cfg;
}

TEST(DelegatedInvocation, ProgramAndArgumentsPerAgent) {
  struct Case {
    installConfig cfg;
    std::string program;
    Args args;
  };
  installConfig scoped = request("claude-code");
  scoped.scope = "user";
  scoped.enableWrites = true;
  installConfig droid = request("factory-droid");
  droid.enableWrites = true;
  installConfig parallel = request("codex");
  parallel.parallel = 8;
  installConfig both = droid;
  both.parallel = 16;
  installConfig dashed = request("factory-droid");  // droid would read "-x serve" as an option
  dashed.command = "-x";
  // Two of the programs take the server command after "--" as separate arguments and put "--scope"
  // before the name when a scope is set. The third takes the whole command as one shell-joined
  // string. Options always follow serve, in the order --enable-writes then --parallel=N. A command
  // that starts with a dash is quoted in that joined string even though shellJoin alone would
  // leave it bare.
  const std::vector<Case> cases = {
      {request("claude-code"), "claude", {"mcp", "add", "varnetis", "--", "/opt/ov mcp/ov-mcp", "serve"}},
      {scoped,
       "claude",
       {"mcp", "add", "--scope", "user", "varnetis", "--", "/opt/ov mcp/ov-mcp", "serve", "--enable-writes"}},
      {request("codex"), "codex", {"mcp", "add", "varnetis", "--", "/opt/ov mcp/ov-mcp", "serve"}},
      {droid, "droid", {"mcp", "add", "varnetis", "'/opt/ov mcp/ov-mcp' serve --enable-writes"}},
      {parallel, "codex", {"mcp", "add", "varnetis", "--", "/opt/ov mcp/ov-mcp", "serve", "--parallel=8"}},
      {both, "droid", {"mcp", "add", "varnetis", "'/opt/ov mcp/ov-mcp' serve --enable-writes --parallel=16"}},
      {dashed, "droid", {"mcp", "add", "varnetis", "'-x' serve"}},
  };
  // FindAgent is dereferenced without a check, so every agent name in the cases must be known.
  for (const auto& c : cases) {
    const auto got = delegatedInvocation(*FindAgent(c.cfg.agent), c.cfg);
    EXPECT_TRUE(got.delegated);
    EXPECT_EQ(got.program, c.program);
    EXPECT_EQ(got.args, c.args);
  }
  // An agent configured through a file is not delegated, and its invocation is left empty.
  const auto none = delegatedInvocation(*FindAgent("cursor"), request("cursor"));
  EXPECT_FALSE(none.delegated);
  EXPECT_EQ(none.program, "");
  EXPECT_TRUE(none.args.empty());
}

// Fake agent tools on a private PATH. Each records its arguments and what it found on standard
// input, writes one line to each output stream, and exits with `status`.
class DelegateInstall : public ::testing::Test {
 protected:
  TempDir bin;
  TempDir records;
  std::optional<testsupport::ScopedEnv> path;
  std::ostringstream out, err;

  // PATH holds only the fake-tool directory, so no real agent program can be found; the optional
  // lets it be set once the temporary directory exists.
  void SetUp() override { path.emplace("PATH", bin.path()); }

  // The record file is named after the tool inside the records directory, which recordedArgs and
  // the ".stdin" read later rely on.
  std::string fakeTool(const std::string& name, int status) {
    return testsupport::installFakeTool(
        bin.path(), name,
        {.record = records / name, .out = "out from " + name + "\n", .err = "err from " + name + "\n", .exit = status});
  }

  Args recordedArgs(const std::string& name) { return testsupport::recordedArgs(records / name); }

  // The output streams go to the fixture's buffers, so each test compares exactly what was
  // printed.
  Result<void> run(installConfig cfg) {
    cfg.out = &out;
    cfg.err = &err;
    return runInstall(cfg);
  }
};

TEST_F(DelegateInstall, ClaudeCodeShowsTheCommandAndRunsIt) {
  fakeTool("claude", 0);
  ASSERT_TRUE(run(request("claude-code")));
  // A heading and the indented shell-joined command are printed before the program's own output,
  // which is passed straight through; the program's error stream goes to err.
  EXPECT_EQ(out.str(),
            "Installing \"varnetis\" for claude-code:\n"
            "  claude mcp add varnetis -- '/opt/ov mcp/ov-mcp' serve\n"
            "out from claude\n");
  EXPECT_EQ(err.str(), "err from claude\n");
  EXPECT_EQ(recordedArgs("claude"), (Args{"mcp", "add", "varnetis", "--", "/opt/ov mcp/ov-mcp", "serve"}));
}

TEST_F(DelegateInstall, ScopeAndWritesShowInTheHeadingAndArguments) {
  fakeTool("claude", 0);
  installConfig cfg = request("claude-code");
  cfg.scope = "user";
  cfg.enableWrites = true;
  ASSERT_TRUE(run(cfg));
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "Installing \"varnetis\" for claude-code (user scope):");
  EXPECT_EQ(recordedArgs("claude"), (Args{"mcp", "add", "--scope", "user", "varnetis", "--", "/opt/ov mcp/ov-mcp",
                                          "serve", "--enable-writes"}));
}

TEST_F(DelegateInstall, CodexAndFactoryDroid) {
  fakeTool("codex", 0);
  fakeTool("droid", 0);
  ASSERT_TRUE(run(request("codex")));
  EXPECT_EQ(recordedArgs("codex"), (Args{"mcp", "add", "varnetis", "--", "/opt/ov mcp/ov-mcp", "serve"}));
  installConfig cfg = request("factory-droid");
  cfg.enableWrites = true;
  out.str("");
  ASSERT_TRUE(run(cfg));
  EXPECT_EQ(recordedArgs("droid"), (Args{"mcp", "add", "varnetis", "'/opt/ov mcp/ov-mcp' serve --enable-writes"}));
  // The displayed line shell-joins the argument list, so the one argument that already holds a
  // quoted command is quoted again, nesting the quotes.
  EXPECT_EQ(out.str(),
            "Installing \"varnetis\" for factory-droid:\n"
            "  droid mcp add varnetis ''\"'\"'/opt/ov mcp/ov-mcp'\"'\"' serve --enable-writes'\n"
            "out from droid\n");
}

TEST_F(DelegateInstall, AwkwardNamesReachTheProgramAsOneArgumentEach) {
  fakeTool("claude", 0);
  installConfig cfg = request("claude-code");
  // The heading escapes quotes and backslashes in the server name, yet each value reaches the
  // program as one argument, unchanged.
  cfg.serverName = "my \"odd\" sérver\\ $x";
  cfg.command = "C:\\Program Files\\ov-mcp.exe";
  ASSERT_TRUE(run(cfg));
  EXPECT_EQ(recordedArgs("claude"), (Args{"mcp", "add", cfg.serverName, "--", cfg.command, "serve"}));
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "Installing \"my \\\"odd\\\" sérver\\\\ $x\" for claude-code:");
}

TEST_F(DelegateInstall, TheProgramReadsEndOfInputAtOnce) {
  fakeTool("codex", 0);
  testsupport::ScopedStdin input("secret\n");  // this process's input: the program must not see it
  ASSERT_TRUE(run(request("codex")));
  // The fake copies its standard input to this file; an empty file shows it read end of input at
  // once, not this process's input.
  EXPECT_EQ(readFile(records / "codex.stdin"), "");
}

TEST_F(DelegateInstall, ANonZeroExitFailsAfterTheProgramsOutput) {
  fakeTool("claude", 1);
  auto got = run(request("claude-code"));
  ASSERT_FALSE(got);
  // The error names the program and its exit status, and the program's output was still shown
  // first.
  EXPECT_EQ(got.error().message(), "running claude: exit status 1");
  EXPECT_NE(out.str().find("out from claude\n"), std::string::npos);
  EXPECT_EQ(err.str(), "err from claude\n");
}

// With force, a remove runs before the add. Its command line is shown, but its output is not, and
// its failure does not stop the add. The fake overwrites its record on each call, so only the
// add's arguments remain.
TEST_F(DelegateInstall, ForceRemovesTheEntryQuietlyBeforeAdding) {
  testsupport::installFakeTool(bin.path(), "claude",
                               {.record = records / "claude", .err = "No MCP server named varnetis\n", .exit = 1});
  installConfig cfg = request("claude-code");
  cfg.force = true;
  ASSERT_FALSE(run(cfg));  // the add fails too with this fake: what matters is what ran first
  EXPECT_EQ(out.str(),
            "Installing \"varnetis\" for claude-code:\n"
            "  claude mcp remove varnetis\n"
            "  claude mcp add varnetis -- '/opt/ov mcp/ov-mcp' serve\n");
  EXPECT_EQ(err.str(), "No MCP server named varnetis\n");  // from the add only
  EXPECT_EQ(recordedArgs("claude"), (Args{"mcp", "add", "varnetis", "--", "/opt/ov mcp/ov-mcp", "serve"}));
}

// When the program refuses because the name already exists, the error adds a hint to repeat the
// install with --force.
TEST_F(DelegateInstall, ARefusedDuplicateSaysToUseForce) {
  testsupport::installFakeTool(bin.path(), "droid",
                               {.err = "MCP server varnetis already exists in local config\n", .exit = 1});
  auto got = run(request("factory-droid"));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(),
            "running droid: exit status 1 (\"varnetis\" is already registered: run the same install with --force "
            "to replace it)");
}

// Uninstall runs the program's remove subcommand, with --scope before the name when a scope is
// set; the codex request has none.
TEST_F(DelegateInstall, UninstallRunsTheAgentsRemove) {
  fakeTool("claude", 0);
  installConfig cfg = request("claude-code");
  cfg.scope = "project";
  cfg.out = &out;
  cfg.err = &err;
  ASSERT_TRUE(runUninstall(cfg));
  EXPECT_EQ(out.str(),
            "Removing \"varnetis\" for claude-code (project scope):\n"
            "  claude mcp remove --scope project varnetis\n"
            "out from claude\n");
  EXPECT_EQ(recordedArgs("claude"), (Args{"mcp", "remove", "--scope", "project", "varnetis"}));
  fakeTool("codex", 0);
  cfg = request("codex");
  ASSERT_TRUE(runUninstall(cfg));
  EXPECT_EQ(recordedArgs("codex"), (Args{"mcp", "remove", "varnetis"}));
}

// The program is looked up before the heading is printed, so a missing one leaves both streams
// empty.
TEST_F(DelegateInstall, AMissingProgramFailsBeforeAnythingIsPrinted) {
  auto got = run(request("claude-code"));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "claude executable not found in PATH");
  EXPECT_EQ(out.str() + err.str(), "");
}

// The lookup skips empty PATH entries and the working directory on every system; only an explicit
// "." entry finds the program there. The four values cover the fake directory alone, a trailing
// separator, a leading separator and an empty PATH.
TEST_F(DelegateInstall, AProgramInTheWorkingDirectoryIsNotUsedUnlessPathNamesIt) {
  TempDir cwdDir;
  testsupport::installFakeTool(cwdDir.path(), "droid", {});
  testsupport::ScopedCwd cwd(cwdDir.path());
#ifdef _WIN32
  const char sep = ';';  // and Windows itself would look in the working directory first
#else
  const char sep = ':';
#endif
  for (const std::string& p : {bin.path(), bin.path() + sep, sep + bin.path(), std::string()}) {
    testsupport::ScopedEnv env("PATH", p);
    auto got = run(request("factory-droid"));
    ASSERT_FALSE(got) << "PATH=" << p;
    EXPECT_EQ(got.error().message(), "droid executable not found in PATH");
  }
  testsupport::ScopedEnv env("PATH", ".");
  EXPECT_TRUE(run(request("factory-droid")));
}

}  // namespace
}  // namespace ovmcp::install
