#include "platform/sys/process.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/sys/context.hpp"

namespace ovmcp::sys {
namespace {

namespace fs = std::filesystem;

class Process : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "ov-mcp-proc-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    if (const char* p = std::getenv("PATH")) oldPath = p;
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
  }
  std::string script(const std::string& rel, const std::string& body, unsigned mode = 0755) {
    const fs::path p = dir / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "#!/bin/sh\n" << body;
    ::chmod(p.c_str(), mode);
    return p.string();
  }
  Result<RunOutput> sh(const std::string& code, std::vector<std::string> args = {}, std::ostream* out = nullptr,
                       std::ostream* err = nullptr, const Context& ctx = Context()) {
    args.insert(args.begin(), {"-c", code, "sh"});
    return sys::Run({"/bin/sh", args, out, err}, ctx);
  }

  fs::path dir;
  std::string oldPath;
};

TEST_F(Process, LookPathSearchesOnlyThePathDirectories) {
  const std::string tool = script("b/tool", "exit 0\n");
  script("a/tool", "exit 0\n", 0644);           // not executable
  fs::create_directories(dir / "c/tool");       // a directory
  ::setenv("PATH", ((dir / "a").string() + ":" + (dir / "c").string() + ":" + (dir / "b").string()).c_str(), 1);
  EXPECT_EQ(LookPath("tool").value(), tool);
  EXPECT_FALSE(LookPath("missing"));
  EXPECT_EQ(LookPath("missing").error().message(), "exec: \"missing\": executable file not found in $PATH");
  EXPECT_FALSE(LookPath(""));
  EXPECT_EQ(LookPath(tool).value(), tool);  // a path is checked, not searched
}

TEST_F(Process, LookPathUsesTheWorkingDirectoryOnlyWhenPathNamesIt) {
  script("here/tool", "exit 0\n");
  const fs::path old = fs::current_path();
  fs::current_path(dir / "here");
  ::setenv("PATH", ":/nonexistent:", 1);
  const auto empty = LookPath("tool");
  ::setenv("PATH", "/nonexistent:.", 1);
  const auto dot = LookPath("tool");
  fs::current_path(old);
  EXPECT_FALSE(empty);
  ASSERT_TRUE(dot);
  EXPECT_EQ(*dot, (dir / "here/tool").string());  // pinned to an absolute path
}

TEST_F(Process, RunCapturesBothStreamsAndPassesArgumentsIntact) {
  const std::vector<std::string> args = {"two words", "quote \" and ' and \\", "line\nfeed", "", "größe 😀", "$HOME"};
  auto got = sh("for a in \"$@\"; do printf '[%s]' \"$a\"; done; echo oops >&2", args);
  ASSERT_TRUE(got) << got.error().message();
  EXPECT_EQ(got->out, "[two words][quote \" and ' and \\][line\nfeed][][größe 😀][$HOME]");
  EXPECT_EQ(got->err, "oops\n");
}

TEST_F(Process, RunStreamsToTheGivenOutputs) {
  std::ostringstream out, err;
  auto got = sh("echo one; echo two >&2; echo three", {}, &out, &err);
  ASSERT_TRUE(got);
  EXPECT_EQ(out.str(), "one\nthree\n");
  EXPECT_EQ(err.str(), "two\n");
  EXPECT_EQ(got->out, "");
}

TEST_F(Process, StandardInputIsAtEndOfInput) {
  auto got = sh("if read line; then echo got; else echo eof; fi");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->out, "eof\n");
}

TEST_F(Process, FailuresAreReported) {
  auto exit3 = sh("echo partial; exit 3");
  ASSERT_FALSE(exit3);
  EXPECT_EQ(exit3.error().message(), "exit status 3");
  auto killed = sh("kill -KILL $$");
  ASSERT_FALSE(killed);
  EXPECT_EQ(killed.error().message(), "signal: killed");
  auto missing = sys::Run({(dir / "nope").string(), {}, nullptr, nullptr}, Context());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "fork/exec " + (dir / "nope").string() + ": no such file or directory");
}

TEST_F(Process, AnEndedContextStopsTheProgram) {
  const auto start = std::chrono::steady_clock::now();
  auto got = sh("exec sleep 30", {}, nullptr, nullptr, Context().WithTimeout(std::chrono::milliseconds(200)));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "context deadline exceeded");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  // Also when the program has closed its output and only waits.
  auto quiet = sh("exec >/dev/null 2>&1; exec sleep 30", {}, nullptr, nullptr,
                  Context().WithTimeout(std::chrono::milliseconds(200)));
  ASSERT_FALSE(quiet);
  EXPECT_EQ(quiet.error().message(), "context deadline exceeded");
}

}  // namespace
}  // namespace ovmcp::sys
