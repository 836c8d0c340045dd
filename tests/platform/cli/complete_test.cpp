/*
 * Tests shell completion through the hidden __complete command of the fixture tree. Each case's
 * words are appended after "__complete", and only the candidate before each tab is compared. The
 * cases cover command names, flags, an install agent from validArgs, flag values, and aliases. A
 * second test checks the full "candidate\tdescription" lines.
 */
#include "platform/cli/complete.hpp"

#include <gtest/gtest.h>

#include "platform/cli/fixture_tree.hpp"

namespace ovmcp::cli {
using namespace testsupport;
namespace {

// Each call builds a fresh tree. Each output line is cut at its first tab, so descriptions are
// dropped, and empty output yields an empty vector.
std::vector<std::string> complete(const std::vector<std::string>& words) {
  std::vector<Call> calls;
  const Command root = fixtureTree(calls);
  std::vector<std::string> args{"__complete"};
  args.insert(args.end(), words.begin(), words.end());
  const auto got = execute(root, args);
  EXPECT_TRUE(got.ok);
  std::vector<std::string> lines;
  std::istringstream out(got.out);
  for (std::string line; std::getline(out, line);) lines.push_back(line.substr(0, line.find('\t')));
  return lines;
}

// No words behaves like one empty word. Commands come sorted and include the parser's own
// completion and help. Agents come in validArgs order. A flag already given is not offered again.
// An argument already given, or a flag's value, gets nothing. After "--" arguments are offered
// again. The alias "doctor" completes status's flags.
TEST(Complete, OffersCommandsFlagsAndArguments) {
  using V = std::vector<std::string>;
  const struct {
    V words;
    V want;
  } cases[] = {
      {{""}, {"completion", "help", "install", "login", "serve", "status", "version"}},
      {{}, {"completion", "help", "install", "login", "serve", "status", "version"}},
      {{"ins"}, {"install"}},
      {{"s"}, {"serve", "status"}},
      {{"bogus", ""}, {}},
      {{"install", ""}, {"cursor", "claude-desktop", "claude", "claude-code", "codex"}},
      {{"install", "cl"}, {"claude-desktop", "claude", "claude-code"}},
      {{"install", "--global", "co"}, {"codex"}},
      {{"install", "--name", "x", "cu"}, {"cursor"}},
      {{"install", "cursor", ""}, {}},  // install takes one agent
      {{"install", "--name", ""}, {}},  // a flag's value
      {{"install", "--"}, {"--command", "--enable-writes", "--global", "--help", "--name"}},
      {{"install", "--global", "--g"}, {}},  // already given
      {{"install", "--", ""}, {"cursor", "claude-desktop", "claude", "claude-code", "codex"}},
      {{"serve", "-"}, {"--enable-writes", "--help", "-h"}},
      {{"doctor", "--"}, {"--help"}},
      {{"-h", "ser"}, {"serve"}},
      {{"version", ""}, {}},
      {{"help", "i"}, {"install"}},
      {{"help", "completion", ""}, {"bash", "fish", "powershell", "zsh"}},
      {{"completion", "p"}, {"powershell"}},
      {{"completion", "bash", ""}, {}},
      {{"\xff", "\xfe"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(complete(c.words), c.want) << (c.words.empty() ? "" : c.words[0]) << " " << c.words.size();
  }
}

TEST(Complete, CandidatesCarryOneLineDescriptions) {
  std::vector<Call> calls;
  const Command root = fixtureTree(calls);
  // The description is the shortHelp. For --global only the first line of its two-line help is
  // sent.
  EXPECT_EQ(execute(root, {"__complete", "ser"}).out, "serve\tRun the stdio MCP server\n");
  EXPECT_EQ(execute(root, {"__complete", "install", "--gl"}).out, "--global\tWrite to the agent's global config\n");
}

}  // namespace
}  // namespace ovmcp::cli
