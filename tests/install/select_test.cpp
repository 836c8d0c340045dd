/*
 * Exercises how an install request is settled before anything is written. prepareInstall runs its
 * checks in a fixed order: argument count, a missing agent, positional against --agent, the
 * --scope value, --scope against the agent, then --global against the agent. It also fills in a
 * default server name and command. runInstall then rejects names it does not know, with nothing
 * printed or created. findRepoRoot, workspaceRoot and resolveHome pick the directories a config
 * lands in: an explicit setting wins, otherwise they fall back to the repository around the
 * working directory or the environment's home variable.
 */
#include "install/select.hpp"

#include <sstream>

#include <gtest/gtest.h>

#include "install/test_support.hpp"
#include "install/workspace.hpp"
#include "platform/sys/env.hpp"

namespace ovmcp::install {
namespace {

using testsupport::TempDir;
namespace fs = std::filesystem;

// One table row: the positional arguments, the --agent value, the --scope and --global flags, and
// the outcome. `want` holds either the resolved agent or "error: " plus the message, so one string
// comparison covers both.
struct Case {
  std::vector<std::string> args;
  std::string agentFlag;
  std::string scope;
  bool global = false;
  std::string want;  // the agent chosen, or "error: " + message
};

// Each row shows which check wins when several could fail. With {"nope"} and scope "project", the
// scope error comes first, so prepareInstall never judges whether a name is known. With
// {"claude-code"}, "user" and --global, the scope is valid but the --global check still rejects
// it.
TEST(PrepareInstall, ChecksRunInOrderWithTheirMessages) {
  const std::string supported =
      "cursor, vscode, claude-desktop (or claude), claude-code, codex, copilot, factory-droid (or factory), opencode";
  // A scope value outside local/user/project is reported as invalid before the agent restriction
  // is checked. So "global" with a file agent gets "invalid --scope", while "user" with that agent
  // gets "only supported with --agent claude-code".
  const std::vector<Case> cases = {
      {{"cursor", "vscode"}, "", "", false, "error: accepts at most 1 arg(s), received 2"},
      {{}, "", "", false, "error: install requires a target agent.\nSupported agents: " + supported},
      {{"claude"},
       "claude-desktop",
       "",
       false,
       "error: specify the agent once: positional \"claude\" and --agent \"claude-desktop\" disagree"},
      {{"cursor"}, "cursor", "", false, "cursor"},
      {{}, "cursor", "", false, "cursor"},
      {{"claude"}, "", "", false, "claude-desktop"},
      {{"factory"}, "", "", false, "factory-droid"},
      {{"Cursor"}, "", "", false, "Cursor"},  // runInstall rejects it
      {{"cursor"}, "", "user", false, "error: --scope is only supported with --agent claude-code, not \"cursor\""},
      {{"claude-code"}, "", "User", false, "error: invalid --scope \"User\": must be local, user, or project"},
      {{"cursor"}, "", "global", false, "error: invalid --scope \"global\": must be local, user, or project"},
      {{"claude-code"}, "", "project", false, "claude-code"},
      {{"claude"},
       "",
       "",
       true,
       "error: --global is only supported for cursor, vscode, or opencode, not \"claude-desktop\""},
      {{"opencode"}, "", "", true, "opencode"},
      {{"nope"}, "", "project", false, "error: --scope is only supported with --agent claude-code, not \"nope\""},
      {{"nope"}, "", "", true, "error: --global is only supported for cursor, vscode, or opencode, not \"nope\""},
      {{"claude-code"},
       "",
       "user",
       true,
       "error: --global is only supported for cursor, vscode, or opencode, not \"claude-code\""},
  };
  for (const auto& c : cases) {
    // Fresh flags for each row, so no scope or global setting leaks into the next case.
    installConfig flags;
    flags.scope = c.scope;
    flags.global = c.global;
    auto got = prepareInstall(c.args, c.agentFlag, flags);
    // Folds success and failure into the same string shape as `want`.
    EXPECT_EQ(got ? got->agent : "error: " + got.error().message(), c.want);
  }
}

// An empty server name falls back to the default. An empty command falls back to the path of the
// running executable. An explicit command, even a relative one, is kept exactly as given.
TEST(PrepareInstall, DefaultsTheNameAndTheCommand) {
  installConfig flags;
  flags.serverName = "";  // also what an explicit --name "" gives
  auto got = prepareInstall({"cursor"}, "", flags);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->serverName, "varnetis");
  EXPECT_EQ(got->command, sys::Executable().value());

  flags.serverName = "mine";
  flags.command = "relative/ov-mcp";
  got = prepareInstall({"cursor"}, "", flags);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->serverName, "mine");
  EXPECT_EQ(got->command, "relative/ov-mcp");  // as typed
}

// prepareInstall let "Cursor" through unchanged. runInstall matches names case-sensitively and
// refuses it before any output or file is produced.
TEST(RunInstall, AnUnknownAgentIsRejectedBeforeAnythingHappens) {
  TempDir dir;
  std::ostringstream out, err;
  installConfig cfg;
  cfg.agent = "Cursor";
  cfg.command = "/bin/ov-mcp";
  cfg.serverName = "varnetis";
  cfg.baseDir = dir.path();
  cfg.homeDir = dir.path();
  cfg.out = &out;
  cfg.err = &err;
  auto got = runInstall(cfg);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "unsupported agent \"Cursor\"");
  EXPECT_EQ(out.str() + err.str(), "");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// findRepoRoot walks up the parents to the nearest .git entry. That entry may be a directory or a
// file, and the start directory itself counts. When no .git is found, it returns the start path
// unchanged.
TEST(FindRepoRoot, FindsTheNearestGitEntryAbove) {
  TempDir dir;
  fs::create_directories(dir / "dirrepo/.git");
  fs::create_directories(dir / "dirrepo/a/b/c");
  testsupport::writeFile(dir / "filerepo/.git", "gitdir: elsewhere\n");
  fs::create_directories(dir / "filerepo/a/b/c");
  fs::create_directories(dir / "plain/a/b/c");
  EXPECT_EQ(findRepoRoot(dir / "dirrepo/a/b/c"), dir / "dirrepo");
  EXPECT_EQ(findRepoRoot(dir / "filerepo/a/b/c"), dir / "filerepo");
  EXPECT_EQ(findRepoRoot(dir / "dirrepo"), dir / "dirrepo");
  // No .git up to the root (the temporary directory lies outside any repository).
  EXPECT_EQ(findRepoRoot(dir / "plain/a/b/c"), dir / "plain/a/b/c");
}

// A set baseDir is returned verbatim, even though the path does not exist. Once it is cleared, the
// root is searched upward from the working directory.
TEST(WorkspaceRoot, IsTheBaseDirElseTheRepositoryAroundTheWorkingDirectory) {
  TempDir dir;
  fs::create_directories(dir / "repo/.git");
  fs::create_directories(dir / "repo/sub");
  installConfig cfg;
  cfg.baseDir = "/chosen";
  EXPECT_EQ(workspaceRoot(cfg).value(), "/chosen");
  cfg.baseDir.clear();
  // Changes the working directory until the end of the test.
  testsupport::ScopedCwd cwd(dir / "repo/sub");
  EXPECT_EQ(workspaceRoot(cfg).value(), dir / "repo");
}

// homeDir wins when set. Otherwise the platform's home variable is read.
TEST(ResolveHome, IsTheHomeDirElseTheUsersHome) {
  installConfig cfg;
  cfg.homeDir = "/chosen/home";
  EXPECT_EQ(resolveHome(cfg).value(), "/chosen/home");
  cfg.homeDir.clear();
#ifdef _WIN32
  const char* variable = "USERPROFILE";
#else
  const char* variable = "HOME";
#endif
  testsupport::ScopedEnv home(variable, "/env/home");
  EXPECT_EQ(resolveHome(cfg).value(), "/env/home");
#ifdef _WIN32
  // On Windows an unset USERPROFILE is an error whose message names the variable. No such case is
  // checked elsewhere.
  testsupport::ScopedEnv none(variable, std::nullopt);
  EXPECT_EQ(resolveHome(cfg).error().message(), "resolve home directory: %userprofile% is not defined");
#endif
}

}  // namespace
}  // namespace ovmcp::install
