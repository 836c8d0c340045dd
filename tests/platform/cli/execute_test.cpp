/*
 * Tests Execute on the fixture tree. Errors come back as a message with nothing written to out or
 * err. Actions get their positional arguments and only the flags given on the command line. Has
 * tells an empty value from an absent flag. Action errors pass through unchanged. Actions read and
 * write the streams they are passed. Each test gets a fresh tree, so the recorded calls start
 * empty.
 */
#include <gtest/gtest.h>

#include "platform/cli/fixture_tree.hpp"

namespace ovmcp::cli {
using namespace testsupport;
namespace {

// calls is declared before root because fixtureTree captures calls by reference, and members are
// initialised in declaration order.
class ExecuteTest : public ::testing::Test {
 protected:
  std::vector<Call> calls;
  Command root = fixtureTree(calls);
};

TEST_F(ExecuteTest, ErrorsAreReturnedNotPrinted) {
  // A 1 MiB word checks that messages quote a word whole, without truncation.
  const std::string longWord(1 << 20, 'a');
  const struct {
    std::vector<std::string> argv;
    std::string message;
  } cases[] = {
      {{"bogus"}, R"(unknown command "bogus" for "ov-mcp")"},
      {{"serv"}, "unknown command \"serv\" for \"ov-mcp\"\n\nDid you mean this?\n\tserve\n"},
      {{"s"}, "unknown command \"s\" for \"ov-mcp\"\n\nDid you mean this?\n\tserve\n\tstatus\n"},
      {{"bogus", "serve"}, R"(unknown command "bogus" for "ov-mcp")"},
      {{"--enable-writes", "serve"}, "unknown flag: --enable-writes"},  // the root has no such flag
      {{"\xff\xfe"}, R"(unknown command "\xff\xfe" for "ov-mcp")"},
      {{"a\nb"}, R"(unknown command "a\nb" for "ov-mcp")"},
      {{longWord}, "unknown command \"" + longWord + "\" for \"ov-mcp\""},
      {{"serve", "--bogus"}, "unknown flag: --bogus"},
      {{"serve", "--bogus=1"}, "unknown flag: --bogus"},
      {{"serve", "--" + longWord}, "unknown flag: --" + longWord},
      {{"serve", "-x"}, "unknown shorthand flag: 'x' in -x"},
      {{"serve", "-1"}, "unknown shorthand flag: '1' in -1"},
      {{"-1", "serve"}, "unknown shorthand flag: '1' in -1"},
      {{"serve", "-\xc3\xa9t\xc3\xa9"}, "unknown shorthand flag: '\xc3\xa9' in -\xc3\xa9t\xc3\xa9"},
      {{"serve", "---x"}, "bad flag syntax: ---x"},
      {{"serve", "--=x"}, "bad flag syntax: --=x"},
      {{"serve", "--enable-writes=maybe"},
       R"(invalid argument "maybe" for "--enable-writes" flag: expected true or false)"},
      {{"serve", "--enable-writes="}, R"(invalid argument "" for "--enable-writes" flag: expected true or false)"},
      {{"serve", "--enable-writes={}"}, R"(invalid argument "{}" for "--enable-writes" flag: expected true or false)"},
      {{"serve", "--enable-writes=\xff"},
       R"(invalid argument "\xff" for "--enable-writes" flag: expected true or false)"},
      {{"serve", "--help=perhaps"}, R"(invalid argument "perhaps" for "--help" flag: expected true or false)"},
      {{"serve", "--bogus", "--help"}, "unknown flag: --bogus"},  // a flag error wins over help
      {{"login", "--host"}, "flag needs an argument: --host"},
      {{"login", "--client-id", "x", "--host"}, "flag needs an argument: --host"},
      {{"install", "cursor", "codex"}, "accepts at most 1 arg(s), received 2"},
      {{"install", "a", "b", "c"}, "accepts at most 1 arg(s), received 3"},
      {{"help", "serv"}, "unknown command \"serv\" for \"ov-mcp\"\n\nDid you mean this?\n\tserve\n"},
      {{"completion", "bas"}, "unknown command \"bas\" for \"ov-mcp completion\"\n\nDid you mean this?\n\tbash\n"},
      {{"completion", "bash", "extra"}, "accepts at most 0 arg(s), received 1"},
  };
  // Every case must fail, print nothing, and run no action. The check after the loop confirms no
  // action ran.
  for (const auto& c : cases) {
    const auto got = execute(root, c.argv);
    EXPECT_FALSE(got.ok) << c.argv[0];
    EXPECT_EQ(got.message, c.message) << c.argv[0];
    EXPECT_EQ(got.out, "") << c.argv[0];
    EXPECT_EQ(got.err, "") << c.argv[0];
  }
  // No failing argv reached an action: errors stop parsing before any action runs.
  EXPECT_TRUE(calls.empty());
}

// version sets no maxArgs, so extra words are accepted.
TEST_F(ExecuteTest, ExtraArgumentsAreIgnoredUnlessLimited) {
  auto got = execute(root, {"version", "extra", "more"});
  EXPECT_TRUE(got.ok);
  EXPECT_EQ(got.out, "0.1.0\n");

  // Empty strings, "-", invalid bytes and a 100000-byte word all arrive as positional arguments
  // unchanged.
  got = execute(root, {"serve", "x", "", "-", "\xff", std::string(100000, 'z')});
  ASSERT_TRUE(got.ok) << got.message;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"x", "", "-", "\xff", std::string(100000, 'z')}));
}

// given holds only flags from the command line, as text. A bare switch gives "true", and the last
// occurrence wins ("T" then "0" gives "false"). A text flag takes the next word even when it looks
// like a flag or is "--". The default "varnetis" for --name never shows up in given. An alias
// records the canonical name, so doctor records "status".
TEST_F(ExecuteTest, ActionsGetTheirArgumentsAndTheFlagsGiven) {
  const struct {
    std::vector<std::string> argv;
    std::string command;
    std::vector<std::string> args;
    std::map<std::string, std::string, std::less<>> given;
  } cases[] = {
      {{"serve"}, "serve", {}, {}},
      {{"serve", "--enable-writes"}, "serve", {}, {{"enable-writes", "true"}}},
      {{"serve", "--enable-writes=false"}, "serve", {}, {{"enable-writes", "false"}}},
      {{"serve", "--enable-writes=T", "--enable-writes=0"}, "serve", {}, {{"enable-writes", "false"}}},
      {{"serve", "--help=false"}, "serve", {}, {}},
      {{"doctor"}, "status", {}, {}},
      {{"install", "cursor", "--global"}, "install", {"cursor"}, {{"global", "true"}}},
      {{"install", "--global", "cursor"}, "install", {"cursor"}, {{"global", "true"}}},
      {{"install", "--name", "x", "--name=y"}, "install", {}, {{"name", "y"}}},
      {{"install", "--agent", "codex"}, "install", {}, {{"agent", "codex"}}},  // hidden but usable
      {{"install", "version"}, "install", {"version"}, {}},                    // below the root a word is an argument
      {{"install", "--", "--global"}, "install", {"--global"}, {}},
      {{"install", "--", "--"}, "install", {"--"}, {}},
      {{"install", "--", "-h"}, "install", {"-h"}, {}},
      {{"install", "--name=", "--global"}, "install", {}, {{"global", "true"}, {"name", ""}}},
      {{"install", "--name=a=b"}, "install", {}, {{"name", "a=b"}}},
      {{"login", "--host", "--client-id"}, "login", {}, {{"host", "--client-id"}}},
      {{"login", "--host", "--"}, "login", {}, {{"host", "--"}}},
      {{"login", "--client-secret-kv", ""}, "login", {}, {{"client-secret-kv", ""}}},
      {{"login", "--client-secret-stdin", "--client-id", "\xff"},
       "login",
       {},
       {{"client-id", "\xff"}, {"client-secret-stdin", "true"}}},
      {{"--", "serve"}, "", {}, {}},  // after "--" no word names a command: the root shows help
      {{"", "serve", ""}, "serve", {"", ""}, {}},
  };
  for (const auto& c : cases) {
    calls.clear();
    const auto got = execute(root, c.argv);
    ASSERT_TRUE(got.ok) << c.argv[0] << ": " << got.message;
    // An empty command means the case expects help and no action at all.
    if (c.command.empty()) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_EQ(calls.size(), 1u) << c.argv[0];
    EXPECT_EQ(calls[0].command, c.command);
    EXPECT_EQ(calls[0].args, c.args) << c.argv[0] << " " << c.argv.back();
    EXPECT_EQ(calls[0].given, c.given) << c.argv[0] << " " << c.argv.back();
  }
}

// Has must be true both for "--client-secret-kv" followed by "" and for "--client-secret-kv=", and
// false only when the flag is absent.
TEST_F(ExecuteTest, HasTellsAnEmptyValueFromAnAbsentFlag) {
  ASSERT_TRUE(execute(root, {"login", "--client-secret-kv", ""}).ok);
  ASSERT_TRUE(execute(root, {"login", "--client-secret-kv="}).ok);
  ASSERT_TRUE(execute(root, {"login"}).ok);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(calls[0].hasSecretKV);
  EXPECT_TRUE(calls[1].hasSecretKV);
  EXPECT_FALSE(calls[2].hasSecretKV);
}

TEST_F(ExecuteTest, ActionErrorsPassThroughUnchanged) {
  // children[1] is serve in the fixture's child order. The returned error must reach the caller as
  // it is, with nothing written to err.
  root.children[1].action = [](Invocation&) -> Result<void> {
    return Fail("no credentials stored; run `ov-mcp login`");
  };
  const auto got = execute(root, {"serve"});
  EXPECT_FALSE(got.ok);
  EXPECT_EQ(got.message, "no credentials stored; run `ov-mcp login`");
  EXPECT_EQ(got.err, "");
}

TEST_F(ExecuteTest, ActionsGetTheStreams) {
  root.children[1].action = [](Invocation& inv) -> Result<void> {
    std::string line;
    std::getline(inv.streams.in, line);
    inv.streams.out << "out:" << line;
    inv.streams.err << "err:" << line;
    return {};
  };
  std::istringstream in("hello\n");
  std::ostringstream out, err;
  // Calls Execute directly so the test's own stdin holds a line for the action to read.
  ASSERT_TRUE(Execute(root, {"serve"}, {in, out, err}, Context()));
  EXPECT_EQ(out.str(), "out:hello");
  EXPECT_EQ(err.str(), "err:hello");
}

// Checks only that each script names the program and the __complete callback, not the script's
// content.
TEST_F(ExecuteTest, CompletionScriptsNameTheProgramAndItsCallback) {
  for (const std::string shell : {"bash", "zsh", "fish", "powershell"}) {
    const auto got = execute(root, {"completion", shell});
    ASSERT_TRUE(got.ok) << shell;
    EXPECT_NE(got.out.find("ov-mcp"), std::string::npos) << shell;
    EXPECT_NE(got.out.find("__complete"), std::string::npos) << shell;
  }
}

}  // namespace
}  // namespace ovmcp::cli
