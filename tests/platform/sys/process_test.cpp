/*
 * Tests LookPath and Run by installing fake programs in a temporary directory and running them
 * with PATH set for each test. The LookPath cases cover search order, entries that are directories
 * or not executable, empty and "." PATH elements, and explicit paths. The Run cases cover argument
 * passing, captured or streamed output, exit statuses, programs that cannot start, and stopping
 * through a Context deadline. Windows adds batch files run through cmd, and other systems add
 * shell-driven cases for signals, closed outputs, and contained runs whose children must end with
 * them.
 */
#include "platform/sys/process.hpp"

#include "platform/text/quote.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/sys/context.hpp"
#include "platform/sys/os_error.hpp"
#include "support/fake_tool.hpp"

namespace ovmcp::sys {
namespace {

namespace fs = std::filesystem;
using testsupport::FakeTool;
using testsupport::installFakeTool;

#ifdef _WIN32
// Separator between PATH entries, used by pathOf.
constexpr char kListSeparator = ';';
#else
constexpr char kListSeparator = ':';
#endif

// Each test gets a fresh temporary directory and a PATH held by ScopedEnv with no value, so
// lookups see only the directories that a test names itself.
class Process : public ::testing::Test {
 protected:
  std::string at(const std::string& rel) const { return dir / rel; }
  // Builds a PATH value from dirs, putting the platform's list separator between the entries.
  std::string pathOf(std::initializer_list<std::string> dirs) const {
    std::string list;
    for (const auto& d : dirs) list += (list.empty() ? "" : std::string(1, kListSeparator)) + d;
    return list;
  }

  testsupport::TempDir dir;
  testsupport::ScopedEnv path{"PATH", std::nullopt};
};

// Directory a does not exist and c holds only a directory named like the tool, so the search must
// pass over both of them to reach the tool in b.
TEST_F(Process, LookPathSearchesOnlyThePathDirectories) {
  const std::string tool = installFakeTool(at("b"), "tool", {});
  fs::create_directories(at("c/tool") + testsupport::kExeSuffix);  // a directory
  testsupport::ScopedEnv path("PATH", pathOf({at("a"), at("c"), at("b")}));
  EXPECT_EQ(LookPath("tool").value(), tool);
  EXPECT_FALSE(LookPath("missing"));
#ifdef _WIN32
  EXPECT_EQ(LookPath("missing").error().message(), "exec: \"missing\": executable file not found in %PATH%");
#else
  EXPECT_EQ(LookPath("missing").error().message(), "exec: \"missing\": executable file not found in $PATH");
#endif
  // An empty name is never found.
  EXPECT_FALSE(LookPath(""));
  EXPECT_EQ(LookPath(tool).value(), tool);  // a path is checked, not searched
}

// An empty PATH entry does not stand for the working directory, but an explicit "." does, and the
// tool found there is returned as an absolute path.
TEST_F(Process, LookPathUsesTheWorkingDirectoryOnlyWhenPathNamesIt) {
  const std::string tool = installFakeTool(at("here"), "tool", {});
  testsupport::ScopedCwd cwd(at("here"));
  std::optional<Result<std::string>> empty, dot;
  {
    // Each PATH lasts only for its own block, so the results are kept in optionals and checked
    // after both blocks have ended.
    testsupport::ScopedEnv path("PATH", pathOf({"", at("nonexistent"), ""}));
    empty = LookPath("tool");
  }
  {
    testsupport::ScopedEnv path("PATH", pathOf({at("nonexistent"), "."}));
    dot = LookPath("tool");
  }
  EXPECT_FALSE(*empty);
  ASSERT_TRUE(*dot);
  EXPECT_EQ(**dot, tool);  // pinned to an absolute path
}

TEST_F(Process, RunPassesArgumentsIntactAndCapturesBothStreams) {
  // The arguments hold spaces, both kinds of quote, trailing and lone backslashes, an empty
  // string, non-ASCII text, variable-like text and a tab; each one must arrive unsplit, unquoted
  // and unexpanded.
  const std::vector<std::string> args = {"two words", "quote \" and ' and \\", "trailing\\", "\\\"", "",
                                         "größe 😀",   "$HOME %PATH%",          "tab\there"};
  // The fake tool records the arguments it receives in rec and prints the given out and err texts.
  const std::string tool = installFakeTool(dir.path(), "tool", {.record = at("rec"), .out = "out\n", .err = "oops\n"});
  // With no output streams given, Run collects stdout and stderr into the result's out and err.
  auto got = sys::Run({tool, args}, Context());
  ASSERT_TRUE(got) << got.error().message();
  EXPECT_EQ(testsupport::recordedArgs(at("rec")), args);
  EXPECT_EQ(got->out, "out\n");
  EXPECT_EQ(got->err, "oops\n");
}

TEST_F(Process, RunStreamsToTheGivenOutputsAndGivesEndOfInput) {
  const std::string tool =
      installFakeTool(dir.path(), "tool", {.record = at("rec"), .out = "one\nthree\n", .err = "two\n"});
  std::ostringstream out, err;
  // With streams given, the output goes to them and the result's out stays empty; an empty
  // rec.stdin shows that the program read no input before its input ended.
  auto got = sys::Run({tool, {}, &out, &err}, Context());
  ASSERT_TRUE(got);
  EXPECT_EQ(out.str(), "one\nthree\n");
  EXPECT_EQ(err.str(), "two\n");
  EXPECT_EQ(got->out, "");
  EXPECT_EQ(testsupport::readFile(at("rec.stdin")), "");
}

TEST_F(Process, FailuresAreReported) {
  // A non-zero exit fails the run even when the program printed something, with the message "exit
  // status N" and the kind kExitStatus.
  auto exit3 = sys::Run({installFakeTool(dir.path(), "three", {.out = "partial\n", .exit = 3}), {}}, Context());
  ASSERT_FALSE(exit3);
  EXPECT_EQ(exit3.error().message(), "exit status 3");
  EXPECT_TRUE(exit3.error().Is(kExitStatus));
  const std::string nope = at("nope");
  // A program that cannot be started fails with "fork/exec", its path and the system's text for
  // the error.
  auto missing = sys::Run({nope, {}}, Context());
  ASSERT_FALSE(missing);
#ifdef _WIN32
  EXPECT_EQ(missing.error().message(), "fork/exec " + nope + ": " + WindowsError(ERROR_FILE_NOT_FOUND).message());
#else
  EXPECT_EQ(missing.error().message(), "fork/exec " + nope + ": no such file or directory");
#endif
}

TEST_F(Process, AnEndedContextStopsTheProgram) {
  const std::string sleeper = installFakeTool(dir.path(), "sleeper", {.sleepMs = 30000});
  const auto start = std::chrono::steady_clock::now();
  // The sleeper would run for 30 s; the 200 ms deadline must stop it and report the context's
  // error.
  auto got = sys::Run({sleeper, {}}, Context().WithTimeout(std::chrono::milliseconds(200)));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "context deadline exceeded");
  // The 10 s bound shows that Run stopped the program and did not wait for it to finish.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

#ifdef _WIN32

// npm installs agent CLIs as .cmd files, which cmd.exe runs with rules of its own.
TEST_F(Process, BatchFilesGetTheirArgumentsThroughCmd) {
  // LookPath accepts the path of the batch file as given.
  const std::string cmd = testsupport::installFakeBatch(dir.path(), "agent", {.record = at("rec"), .out = "ok\n"});
  EXPECT_EQ(LookPath(cmd).value(), cmd);
  // These arguments hold spaces, a path with a space in it, cmd operators, non-ASCII text and an
  // empty string, and all of them must reach the batch file unchanged.
  const std::vector<std::string> args = {"mcp",     "add",   "two words", "C:\\Program Files\\ov-mcp.exe",
                                         "a&b|c>d", "größe", ""};
  auto got = sys::Run({cmd, args}, Context());
  ASSERT_TRUE(got) << got.error().message();
  EXPECT_EQ(got->out, "ok\n");
  EXPECT_EQ(testsupport::recordedArgs(at("rec")), args);
  // Arguments with a double quote, percent signs, an exclamation mark or a line break are refused
  // instead of run, and the message quotes the argument.
  for (const std::string bad : {"say \"hi\"", "%PATH%", "wow!", "line\nfeed"}) {
    auto refused = sys::Run({cmd, {bad}}, Context());
    ASSERT_FALSE(refused) << bad;
    EXPECT_EQ(refused.error().message(), "argument " + Quote(bad) + " cannot be passed safely to a batch file");
  }
}

#else

// The shell's view: programs it runs, signals, closed outputs.
class ShellProcess : public Process {
 protected:
  // Runs code through /bin/sh -c; the "sh" after it becomes $0, so args become $1 onward.
  Result<RunOutput> sh(const std::string& code, std::vector<std::string> args = {}, std::ostream* out = nullptr,
                       std::ostream* err = nullptr, const Context& ctx = Context()) {
    args.insert(args.begin(), {"-c", code, "sh"});
    return sys::Run({"/bin/sh", args, out, err}, ctx);
  }
};

// The copy in a comes first in PATH but has its execute bits removed, so the lookup must fall
// through to b.
TEST_F(ShellProcess, LookPathSkipsFilesThatAreNotExecutable) {
  const std::string tool = installFakeTool(at("b"), "tool", {});
  installFakeTool(at("a"), "tool", {});
  ::chmod(at("a/tool").c_str(), 0644);
  testsupport::ScopedEnv path("PATH", pathOf({at("a"), at("b")}));
  EXPECT_EQ(LookPath("tool").value(), tool);
}

TEST_F(ShellProcess, AProgramEndedBySignalIsReported) {
  // The shell sends itself SIGKILL, which Run reports as "signal: killed" and not as an exit
  // status.
  auto killed = sh("kill -KILL $$");
  ASSERT_FALSE(killed);
  EXPECT_EQ(killed.error().message(), "signal: killed");
}

TEST_F(ShellProcess, AnEndedContextStopsAProgramThatClosedItsOutputs) {
  // The shell points its outputs at /dev/null and then becomes sleep, so its pipes reach end of
  // input at once while the program keeps running; the deadline must still stop it.
  auto quiet = sh("exec >/dev/null 2>&1; exec sleep 30", {}, nullptr, nullptr,
                  Context().WithTimeout(std::chrono::milliseconds(200)));
  ASSERT_FALSE(quiet);
  EXPECT_EQ(quiet.error().message(), "context deadline exceeded");
}

// A contained program runs in the folder asked for, and whatever it started ends with it, also
// when the run gives up on it.
TEST_F(ShellProcess, AContainedProgramLeavesNothingRunning) {
  const std::string pidFile = at("pid");
  // The shell starts sleep in the background, writes its pid to pidFile and waits for it, so the
  // 500 ms deadline hits while that grandchild is still running.
  auto got = sys::Run(
      {"/bin/sh", {"-c", "sleep 30 & echo $! >\"$1\"; wait", "sh", pidFile}, nullptr, nullptr, NeutralDir(), true},
      Context().WithTimeout(std::chrono::milliseconds(500)));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "context deadline exceeded");
  const pid_t grandchild = std::stoi(testsupport::readFile(pidFile));
  // Ended, and reaped by whoever adopted it, or a zombie waiting for that.
  const auto ended = [grandchild] {
    std::ifstream stat("/proc/" + std::to_string(grandchild) + "/stat");
    std::string pid, name, state;
    // Signal 0 only tests whether the process exists; if it does, the third field of
    // /proc/<pid>/stat is its state, and Z means it has ended and is not yet reaped.
    return ::kill(grandchild, 0) != 0 || ((stat >> pid >> name >> state) && state == "Z");
  };
  // Reaping by the adopting process takes time, so the check is polled every 20 ms for up to 5 s.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ended() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(ended()) << "sleep " << grandchild << " is still running";

  // With no deadline the contained run succeeds, and pwd printing / shows the folder that
  // NeutralDir() gives on this system.
  auto where = sys::Run({"/bin/sh", {"-c", "pwd"}, nullptr, nullptr, NeutralDir(), true}, Context());
  ASSERT_TRUE(where) << where.error().message();
  EXPECT_EQ(where->out, "/\n");
}

#endif

}  // namespace
}  // namespace ovmcp::sys
