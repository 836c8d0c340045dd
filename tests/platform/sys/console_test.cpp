#include <gtest/gtest.h>

#include <string>

#include "platform/sys/console.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#endif

namespace ovmcp::sys {
namespace {

// Feeds the bytes of `input`, then end of input.
Result<std::string> lineOf(const std::string& input) {
  std::size_t i = 0;
  return ReadPasswordLine([&]() -> Result<int> {
    if (i == input.size()) return -1;
    return static_cast<unsigned char>(input[i++]);
  });
}

TEST(SecretLine, EndsAtEnterAndEditsWithBackspace) {
#ifdef _WIN32
  const std::string enter = "\r", dropped = "\n";
#else
  const std::string enter = "\n", dropped = "\r";
#endif
  EXPECT_EQ(lineOf("s3cret" + enter + "rest").value(), "s3cret");
  EXPECT_EQ(lineOf("ab\bc" + dropped + enter).value(), "ac");
  EXPECT_EQ(lineOf("\b\bx" + enter).value(), "x");
  EXPECT_EQ(lineOf("caf\xc3\xa9\b\xe2\x82\xac\b\xf0\x9f\x98\x80" + enter).value(), "caf\xf0\x9f\x98\x80")
      << "a backspace removes a whole character";
  EXPECT_EQ(lineOf(" spaced ").value(), " spaced ") << "end of input after some bytes ends the line";
  EXPECT_EQ(lineOf(enter).value(), "");
  EXPECT_EQ(lineOf("").error().message(), "EOF");
}

TEST(SecretLine, PassesReadErrorsOn) {
  int calls = 0;
  const auto r = ReadPasswordLine([&]() -> Result<int> {
    if (calls++ == 0) return 'a';
    return Fail("input/output error");
  });
  EXPECT_EQ(r.error().message(), "input/output error");
}

#ifndef _WIN32

// A child process reading a secret on its own pseudo-terminal (its controlling terminal, as
// at a real prompt). The child exits 0 when it read "abc" and left SIGINT as it found it.
class SecretPrompt : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      ::dup2(slave_, 0);
      ::close(master_);
      const auto line = ReadSecretLine();
      struct sigaction now {};
      ::sigaction(SIGINT, nullptr, &now);
      ::_exit(line && *line == "abc" && now.sa_handler == SIG_DFL ? 0 : 1);
    }
    ASSERT_TRUE(waitForEcho(false)) << "the prompt never switched echo off";
  }
  void TearDown() override {
    if (child_ > 0 && ::waitpid(child_, nullptr, WNOHANG) == 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    ::close(master_);
    ::close(slave_);
  }

  bool echoOn() {
    termios t{};
    return ::tcgetattr(slave_, &t) == 0 && (t.c_lflag & ECHO) != 0;
  }
  bool waitForEcho(bool on) {
    for (int i = 0; i < 1000; ++i) {
      if (echoOn() == on) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  int waitChild() {
    int status = 0;
    EXPECT_EQ(::waitpid(child_, &status, 0), child_);
    child_ = -1;
    return status;
  }

  int master_ = -1, slave_ = -1;
  pid_t child_ = -1;
};

TEST_F(SecretPrompt, RestoresEchoAndSignalsAfterTheLine) {
  type("abc\n");
  const int status = waitChild();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(echoOn());
}

TEST_F(SecretPrompt, CtrlCEndsThePromptWithEchoBackOn) {
  type("ab\x03");
  const int status = waitChild();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(echoOn());
}

TEST_F(SecretPrompt, TerminationSignalsEndThePromptWithEchoBackOn) {
  // One child per SetUp; the first case runs on it, the rest on fresh ones.
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(sig));
    if (child_ < 0) {
      TearDown();
      SetUp();
    }
    ASSERT_EQ(::kill(child_, sig), 0);
    const int status = waitChild();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(echoOn());
  }
}

TEST_F(SecretPrompt, ASuspendThatDoesNotStopLeavesThePromptQuiet) {
  // The child leads its own session, so the kernel drops the stop (an orphaned job): the
  // handler gets control back and must switch echo off again for the rest of the line.
  ASSERT_EQ(::kill(child_, SIGTSTP), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(echoOn());
  type("abc\n");
  const int status = waitChild();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(echoOn());
}

#endif

}  // namespace
}  // namespace ovmcp::sys
