/*
 * Tests EditDistance, a case-insensitive count of single-character insertions, deletions and
 * substitutions, and Suggestions. Suggestions offers command names from the fixture tree, plus two
 * plain added commands, when the typed word is close to a name or is a prefix of it, and offers no
 * aliases.
 */
#include "platform/cli/suggest.hpp"

#include <gtest/gtest.h>

#include "platform/cli/fixture_tree.hpp"

namespace ovmcp::cli {
using namespace testsupport;
namespace {

TEST(EditDistance, CountsInsertionsDeletionsAndSubstitutionsIgnoringCase) {
  const struct {
    std::string a, b;
    std::size_t want;
  } cases[] = {
      {"serve", "serve", 0},    {"SeRvE", "serve", 0}, {"serv", "serve", 1}, {"servee", "serve", 1},
      {"sorve", "serve", 1},    {"hlep", "help", 2},   {"", "help", 4},      {"logn", "logout", 3},
      {"kitten", "sitting", 3}, {"\xff", "serve", 5},
  };
  // The \xff case shows that a byte matching nothing costs one edit: one substitution plus four
  // insertions reach the five letters of serve.
  for (const auto& c : cases) EXPECT_EQ(EditDistance(c.a, c.b), c.want) << c.a << " " << c.b;
}

TEST(Suggestions, CloseNamesOrPrefixesIgnoringCase) {
  std::vector<Call> calls;
  Command root = fixtureTree(calls);
  // A use of help [command] checks that only its first word, help, is offered as the name.
  for (const char* use : {"completion", "help [command]"}) {
    Command c;
    c.use = use;
    root.children.push_back(c);
  }
  using V = std::vector<std::string>;
  const struct {
    std::string typed;
    V want;
  } cases[] = {
      {"serv", {"serve"}},
      {"SERVE", {"serve"}},
      {"srve", {"serve"}},
      {"s", {"serve", "status"}},
      {"stat", {"status"}},
      {"l", {"login"}},
      {"lgin", {"login"}},
      {"instal", {"install"}},
      {"INS", {"install"}},
      {"vers", {"version"}},
      {"hlep", {"help"}},
      {"compleshun", {}},
      {"comp", {"completion"}},
      {"doctr", {}},  // aliases are not suggested
      {"bogus", {}},
      {"x", {}},
      {std::string(100000, 's'), {}},
  };
  // The 100000-character string checks that a very long input yields nothing, and doctr checks
  // that an alias is not matched; the failure message prints only the first 20 characters.
  for (const auto& c : cases) EXPECT_EQ(Suggestions(root, c.typed), c.want) << c.typed.substr(0, 20);
}

}  // namespace
}  // namespace ovmcp::cli
