#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string_view>

#include "commands/commands.hpp"
#include "install/agents.hpp"

namespace ovmcp::commands {
namespace {

// True when `word` stands in `text` as a whole name ("claude" in "claude-code" does not count).
bool namesWord(std::string_view text, std::string_view word) {
  const auto partOfName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-'; };
  for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !partOfName(text[at - 1])) && (end == text.size() || !partOfName(text[end]))) return true;
  }
  return false;
}

// A row added to the agent table reaches the help of every command that takes an agent.
TEST(AgentHelp, NamesEveryAgentAndAlias) {
  const cli::Command root = rootCmd();
  for (const char* command : {"install", "uninstall", "agents"}) {
    std::istringstream in;
    std::ostringstream out, err;
    auto shown = cli::Execute(root, {command, "--help"}, cli::Streams{in, out, err}, Context());
    ASSERT_TRUE(shown) << shown.error().message();
    for (const std::string& name : install::AgentNames()) {
      EXPECT_TRUE(namesWord(out.str(), name)) << command << " --help does not name " << name;
    }
  }
}

}  // namespace
}  // namespace ovmcp::commands
