/*
 * Tests the help text the parser writes for the fixture tree, byte for byte. Commands and flags
 * are sorted. Hidden flags are left out. Text flags show their type and default. The parser adds
 * its own help, completion and -h. Aliases and an Environment section also appear. HelpTest::help
 * requires every run to succeed, write nothing to err and run no action.
 */
#include <gtest/gtest.h>

#include "platform/cli/fixture_tree.hpp"

namespace ovmcp::cli {
using namespace testsupport;
namespace {

// Each help request must succeed with an empty err and no recorded call; the helper returns only
// out.
class HelpTest : public ::testing::Test {
 protected:
  std::string help(const std::vector<std::string>& argv) {
    const auto got = execute(root, argv);
    EXPECT_TRUE(got.ok) << got.message;
    EXPECT_EQ(got.err, "");
    EXPECT_TRUE(calls.empty());
    return got.out;
  }
  std::vector<Call> calls;
  Command root = fixtureTree(calls);
};

// completion and help are not in the fixture tree; the parser adds them. All seven commands are
// sorted by name.
constexpr const char* kRootHelp = R"(Local MCP server for the Kestrova Varnetis API

Usage:
  ov-mcp [command]

Available Commands:
  completion  Generate the autocompletion script for the specified shell
  help        Help about any command
  install     Install ov-mcp into a supported MCP client config
  login       Store Varnetis API client credentials in the OS keychain
  serve       Run the stdio MCP server
  status      Verify credentials by minting a token and pinging the API
  version     Print the version

Flags:
  -h, --help   help for ov-mcp

Use "ov-mcp [command] --help" for more information about a command.
)";

TEST_F(HelpTest, RootHelpListsCommandsSortedWithTheParsersOwn) {
  // No arguments, an empty word and a lone "--" all show root help, since none of them names a
  // command.
  for (const auto& argv : std::vector<std::vector<std::string>>{{}, {"-h"}, {"--help"}, {"help"}, {""}, {"--"}}) {
    EXPECT_EQ(help(argv), kRootHelp) << (argv.empty() ? "(none)" : argv[0]);
  }
}

TEST_F(HelpTest, CommandHelpShowsFlagsSortedWithTypesAndDefaultsButNotHiddenOnes) {
  // Flags are sorted. The hidden --agent is left out. Text flags show "string" and, when set,
  // their default. Switches show no type. A second line of a description is aligned under the
  // first.
  const std::string want = R"(Install ov-mcp into a supported MCP client config

Usage:
  ov-mcp install [agent] [flags]

Flags:
      --command string   Command path to install
      --enable-writes    Install a configuration that runs serve --enable-writes
      --global           Write to the agent's global config
                         rather than the workspace root
  -h, --help             help for install
      --name string      Server name to register in the MCP client config (default "varnetis")
)";
  // Help wins over the maxArgs check: "install a b -h" shows help instead of failing on two
  // arguments.
  for (const auto& argv : std::vector<std::vector<std::string>>{{"install", "--help"},
                                                                {"install", "-h"},
                                                                {"help", "install"},
                                                                {"install", "a", "b", "-h"},
                                                                {"-h", "install"}}) {
    EXPECT_EQ(help(argv), want) << argv[0] << " " << argv[1];
  }
}

TEST_F(HelpTest, LongDescriptionAndAliasesAppear) {
  // A longHelp replaces the shortHelp at the top of a command's own help.
  EXPECT_EQ(help({"login", "-h"}), R"(Store the client_id, client_secret and host.
Credentials are verified first.

Usage:
  ov-mcp login [flags]

Flags:
      --client-id string          OAuth client ID
      --client-secret-kv string   Read the OAuth client secret from a Kestrova CLI item reference
      --client-secret-stdin       Read the OAuth client secret from one line of stdin
  -h, --help                      help for login
      --host string               API host
)");
  // The alias doctor resolves to status. Usage shows the canonical name, and the Aliases line
  // lists both.
  EXPECT_EQ(help({"help", "doctor"}), R"(Verify credentials by minting a token and pinging the API

Usage:
  ov-mcp status [flags]

Aliases:
  status, doctor

Flags:
  -h, --help   help for status
)");
}

// The parser's completion has shell subcommands of its own. The help commands reach the same text
// by either route.
TEST_F(HelpTest, CompletionAndHelpHaveHelpOfTheirOwn) {
  EXPECT_EQ(help({"completion"}), R"(Generate the autocompletion script for ov-mcp for the specified shell.
See each sub-command's help for details on how to use the generated script.

Usage:
  ov-mcp completion [command]

Available Commands:
  bash        Generate the autocompletion script for bash
  fish        Generate the autocompletion script for fish
  powershell  Generate the autocompletion script for powershell
  zsh         Generate the autocompletion script for zsh

Flags:
  -h, --help   help for completion

Use "ov-mcp completion [command] --help" for more information about a command.
)");
  EXPECT_EQ(help({"help", "completion"}), help({"completion", "--help"}));
  EXPECT_NE(help({"completion", "fish", "-h"}).find("Usage:\n  ov-mcp completion fish [flags]\n"), std::string::npos);
  EXPECT_EQ(help({"help", "help"}), R"(Help provides help for any command in the application.
Simply type ov-mcp help [path to command] for full details.

Usage:
  ov-mcp help [command] [flags]

Flags:
  -h, --help   help for help
)");
}

// A standalone tree with no shortHelp on the root. Environment comes after Flags, in the order
// given rather than sorted, with continuation lines aligned.
TEST(HelpEnvironment, ListsTheVariablesACommandReadsAfterItsFlags) {
  Command child;
  child.use = "run";
  child.shortHelp = "Run it";
  child.environment = {{"TOOL_TOKEN", "The token\nto use"}, {"TOOL_HOST", "Where"}};
  child.action = [](Invocation&) -> Result<void> { return {}; };
  Command root;
  root.use = "tool";
  root.children = {child};
  const auto got = execute(root, {"run", "--help"});
  ASSERT_TRUE(got.ok) << got.message;
  EXPECT_EQ(got.out, R"(Run it

Usage:
  tool run [flags]

Flags:
  -h, --help   help for run

Environment:
  TOOL_TOKEN   The token
               to use
  TOOL_HOST    Where
)");
}

}  // namespace
}  // namespace ovmcp::cli
