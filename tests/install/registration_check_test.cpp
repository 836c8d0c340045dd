/*
 * Tests for RegistrationChecker, which judges whether a registered ov-mcp command would start and
 * returns a Verdict with ok, version, problem and risk. Each test builds a Registration through
 * `registration` and checker settings through `options`, then changes only what the case needs.
 * The programs checked are made by installFakeTool in temporary folders; each one prints chosen
 * output, exits with a chosen status, sleeps, or records how it was run. The tests cover a wrong
 * or missing program, a time limit, refusing to run anything inside the workspace, and a risk that
 * is reported without failing the check.
 */
#include "install/registration_check.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/sys/process.hpp"
#include "support/fake_tool.hpp"
#include "support/scoped.hpp"

namespace ovmcp::install {
namespace {

using testsupport::FakeTool;
using testsupport::installFakeTool;
using testsupport::TempDir;
using Args = std::vector<std::string>;
namespace fs = std::filesystem;

// A Cursor user registration named varnetis; args default to {"serve"}, the only list the argument
// check in `options` accepts.
Registration registration(std::string command, Args args = {"serve"}) {
  Registration r;
  r.agent = "cursor";
  r.scope = "user";
  r.config = "/home/u/.cursor/mcp.json";
  r.name = "varnetis";
  r.command = std::move(command);
  r.args = std::move(args);
  return r;
}

// The checker expects version 0.1.0 on linux with no workspace; wait bounds how long `version` may
// take, ten seconds unless a test passes less.
CheckOptions options(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
  return {
      .versionWait = wait,
      .argsProblem = [](const Args& args) -> std::optional<std::string> {
        // Only the exact list {"serve"} passes, so {"serve", "--bogus"} yields the refusal text
        // that case looks for.
        if (args == Args{"serve"}) return std::nullopt;
        return "serve refuses its arguments";
      },
      .os = "linux",
      .version = "0.1.0",
      .workspace = "",
  };
}

TEST(RegistrationCheck, SaysWhyARegisteredCommandWouldNotStart) {
  const TempDir dir;
  // PATH names a folder the test never creates, so a bare command name cannot be found there.
  testsupport::ScopedEnv path("PATH", dir / "empty");
  struct Case {
    std::string what;
    // With no program, the case's path is still computed but nothing is installed at it.
    std::optional<FakeTool> program;  // nothing: no program at the path
    Args args;
    std::string problem;  // "" when it would start
  };
  const std::vector<Case> cases = {
      {"fine", FakeTool{.out = "0.1.0\n"}, {"serve"}, ""},
      {"fine, with a carriage return", FakeTool{.out = "0.1.0\r\n"}, {"serve"}, ""},
      {"another version", FakeTool{.out = "0.0.9\n"}, {"serve"}, "is ov-mcp 0.0.9, not 0.1.0 as this one is"},
      {"not ov-mcp: version fails",
       FakeTool{.exit = 2},
       {"serve"},
       "is not ov-mcp: `version` failed with exit status 2"},
      {"not ov-mcp: something else",
       FakeTool{.out = "usage: tool [command]\nmore\n"},
       {"serve"},
       "is not ov-mcp: it answered `version` with \"usage: tool [command]\""},
      {"arguments serve refuses", FakeTool{.out = "0.1.0\n"}, {"serve", "--bogus"}, "serve refuses its arguments"},
      {"missing", std::nullopt, {"serve"}, "does not exist"},
  };
  // One checker serves every case in turn.
  RegistrationChecker checker(options());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    // Each case gets its own folder so the installed programs do not overwrite one another.
    const std::string folder = dir / ("case" + std::to_string(i));
    std::string program = (fs::path(folder) / "ov-mcp").string();
    // installFakeTool returns the path it wrote, which replaces the computed one.
    if (c.program) program = installFakeTool(folder, "ov-mcp", *c.program);
    const Verdict v = checker.Check(registration(program, c.args));
    EXPECT_EQ(v.ok, c.problem.empty());
    if (c.problem.empty()) {
      EXPECT_EQ(v.version, "0.1.0");
    } else {
      // Only part of the problem text is matched, so the wording around it is not pinned.
      EXPECT_NE(v.problem.find(c.problem), std::string::npos) << v.problem;
    }
  }
  // A bare name goes through PATH, which here holds nothing.
  EXPECT_EQ(checker.Check(registration("ov-mcp")).problem, "the command ov-mcp is not found on PATH");
}

TEST(RegistrationCheck, ACommandThatDoesNotAnswerIsReportedNotWaitedFor) {
  const TempDir dir;
  // The program sleeps a minute while the wait is 500 ms, so only the time limit can end the
  // check, and the message names that limit.
  const std::string program = installFakeTool(dir.path(), "ov-mcp", {.out = "0.1.0\n", .sleepMs = 60000});
  RegistrationChecker checker(options(std::chrono::milliseconds(500)));
  const Verdict v = checker.Check(registration(program));
  EXPECT_FALSE(v.ok);
  EXPECT_EQ(v.problem, "the command " + program + " did not answer `version` within 500 ms");
}

// A cloned repository could bring a program under any config's name: nothing whose path lies
// inside the repository, as written, through a link or once resolved, is run.
TEST(RegistrationCheck, NoProgramWhoseWayLeadsIntoTheWorkspaceIsRun) {
  const TempDir dir;
  CheckOptions opts = options();
  opts.workspace = dir / "repo";
  // The record option makes the program leave ran.argv and ran.cwd beside dir / "ran", which the
  // later checks read.
  const std::string inside = installFakeTool(dir / "repo/bin", "ov-mcp", {.record = dir / "ran", .out = "0.1.0\n"});
  EXPECT_EQ(RegistrationChecker(opts).Check(registration(inside)).problem,
            "not run: the command " + inside + " lies inside the workspace " + opts.workspace +
                ", and ov-mcp runs no program that a workspace brings");
#ifndef _WIN32
  fs::create_directories(dir / "out");
  // A link outside the workspace that points into it must also be refused, and the problem says
  // where it leads.
  fs::create_symlink(inside, dir / "out/ov-mcp");
  const Verdict viaLink = RegistrationChecker(opts).Check(registration(dir / "out/ov-mcp"));
  EXPECT_TRUE(viaLink.problem.starts_with("not run: the command " + (dir / "out/ov-mcp") + " leads to "))
      << viaLink.problem;
#endif
  // Neither refusal ran the program, so nothing was recorded.
  EXPECT_FALSE(fs::exists(dir / "ran.argv"));

  // Outside the workspace it is run, with `version` alone.
  opts.workspace = dir / "elsewhere";
  // Once the workspace is elsewhere, the same program is run and passes.
  EXPECT_TRUE(RegistrationChecker(opts).Check(registration(inside)).ok);
  EXPECT_EQ(testsupport::recordedArgs(dir / "ran"), std::vector<std::string>{"version"});
  // The check runs it in sys::NeutralDir, not in the test's folder.
  EXPECT_EQ(testsupport::readFile(dir / "ran.cwd"), sys::NeutralDir());
}

TEST(RegistrationCheck, ClaudeDesktopOnWindowsRisksAPathWithASpace) {
  const TempDir dir;
  // Two copies of the program, one under a folder name with a space.
  const std::string spaced = installFakeTool(dir / "ov mcp", "ov-mcp", {.out = "0.1.0\n"});
  const std::string plain = installFakeTool(dir / "bin", "ov-mcp", {.out = "0.1.0\n"});
  struct Case {
    std::string agent, os, command;
    bool risk;
  };
  for (const auto& c : std::vector<Case>{{"claude-desktop", "windows", spaced, true},
                                         {"claude-desktop", "windows", plain, false},
                                         {"claude-desktop", "darwin", spaced, false},
                                         {"cursor", "windows", spaced, false}}) {
    CheckOptions opts = options();
    opts.os = c.os;
    Registration r = registration(c.command);
    r.agent = c.agent;
    const Verdict v = RegistrationChecker(opts).Check(r);
    // Only claude-desktop on windows with the spaced path gets a risk mentioning cmd.exe /C; the
    // others have an empty risk or one without it.
    EXPECT_TRUE(v.ok) << c.agent << " " << c.os;  // a risk, not a certain failure
    EXPECT_EQ(v.risk.find("cmd.exe /C") != std::string::npos, c.risk) << c.agent << " " << c.os << " " << c.command;
  }
}

}  // namespace
}  // namespace ovmcp::install
