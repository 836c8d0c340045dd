// A flag that takes a list of names (Flag::List): every occurrence reaches the action, a
// missing value names the valid ones, completion offers them after the flag and after each
// comma, and help calls the value "strings".
#include <gtest/gtest.h>

#include "platform/cli/fixture_tree.hpp"
#include "platform/cli/help.hpp"
#include "platform/cli/suggest.hpp"

namespace ovmcp::cli {
using namespace testsupport;
namespace {

// pick has a switch, a list flag and a text flag. The action records Strings("fruit"): every
// occurrence, raw.
Command listTree(std::vector<std::vector<std::string>>& seen) {
  Command pick;
  pick.use = "pick";
  pick.shortHelp = "Pick fruit";
  // A valid name may carry a tab and a description, which completion shows. "cherry" has none.
  pick.flags = {Flag::Switch("ripe", "Only ripe ones"),
                Flag::List("fruit", "fruit", "Fruit to pick", {"apple\tred or green", "banana\tyellow", "cherry"}),
                Flag::Text("basket", "Where to put them")};
  pick.action = [&seen](Invocation& inv) -> Result<void> {
    seen.push_back(inv.Strings("fruit"));
    return {};
  };
  Command root;
  root.use = "grove";
  root.children = {pick};
  return root;
}

// Strings neither splits nor trims. "apple,cherry" stays one value, " banana " keeps its spaces,
// and "--fruit=" gives one empty string.
TEST(ListFlag, TheActionGetsEveryValueInOrder) {
  std::vector<std::vector<std::string>> seen;
  const Command root = listTree(seen);
  using V = std::vector<std::string>;
  const struct {
    V argv;
    V want;
  } cases[] = {
      {{"pick"}, {}},
      {{"pick", "--fruit", "apple"}, {"apple"}},
      {{"pick", "--fruit=apple,cherry", "--ripe", "--fruit", " banana "}, {"apple,cherry", " banana "}},
      {{"pick", "--fruit="}, {""}},
      {{"pick", "--fruit", "b", "--fruit=a"}, {"b", "a"}},
  };
  for (const auto& c : cases) {
    seen.clear();
    const auto got = execute(root, c.argv);
    ASSERT_TRUE(got.ok) << got.message;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.want) << c.argv.size();
  }
}

// The names an action reads from the flag: split at commas, trimmed, each once, each valid.
TEST(ListFlag, ListGivesEachValidNameOnceInTheOrderFirstGiven) {
  // List splits each occurrence at commas and trims whitespace, including tab, CR and LF. It drops
  // empty pieces and repeats and checks each name. For example, " cherry , apple" then
  // "apple,,banana\t,\r\n" gives cherry, apple, banana.
  Command pick;
  pick.use = "pick";
  pick.flags = {Flag::List("fruit", "fruit", "Fruit to pick", {"apple\tred or green", "banana\tyellow", "cherry"})};
  // got starts as an empty success; each run of the action overwrites it.
  Result<std::vector<std::string>> got = std::vector<std::string>();
  pick.action = [&got](Invocation& inv) -> Result<void> {
    got = inv.List("fruit");
    return {};
  };
  Command root;
  root.use = "grove";
  root.children = {pick};
  using V = std::vector<std::string>;
  const struct {
    V argv;
    V want;
  } named[] = {
      {{"pick"}, {}},
      {{"pick", "--fruit", " cherry , apple", "--fruit=apple,,banana\t,\r\n"}, {"cherry", "apple", "banana"}},
      {{"pick", "--fruit=banana,banana"}, {"banana"}},
  };
  for (const auto& c : named) {
    ASSERT_TRUE(execute(root, c.argv).ok);
    ASSERT_TRUE(got) << got.error().message();
    EXPECT_EQ(*got, c.want) << c.argv.back();
  }
  // Errors name the valid fruits. A suggestion is added only for a close name and is matched
  // without regard to case ("Cherry" suggests cherry). Only the first unknown name is reported, so
  // "kiwi" never appears.
  const std::string valid = "; valid fruits: apple, banana, cherry";
  const struct {
    V argv;
    std::string message;
  } refused[] = {
      {{"pick", "--fruit="}, "--fruit \"\" names no fruit" + valid},
      {{"pick", "--fruit=apple", "--fruit", " , "}, "--fruit \" , \" names no fruit" + valid},
      {{"pick", "--fruit=aple"}, "unknown fruit \"aple\" in --fruit" + valid + "\n\nDid you mean this?\n\tapple\n"},
      {{"pick", "--fruit=apple banana"}, "unknown fruit \"apple banana\" in --fruit" + valid},
      {{"pick", "--fruit=Cherry,kiwi"},
       "unknown fruit \"Cherry\" in --fruit" + valid + "\n\nDid you mean this?\n\tcherry\n"},
  };
  for (const auto& c : refused) {
    // The action returns success even when List fails, so execute reports ok and the error is read
    // from got.
    ASSERT_TRUE(execute(root, c.argv).ok);
    ASSERT_FALSE(got) << c.message;
    EXPECT_EQ(got.error().message(), c.message);
  }
}

// Only a list flag appends its valid values to the missing-argument error; the text flag --basket
// does not.
TEST(ListFlag, AMissingValueNamesTheValidOnes) {
  std::vector<std::vector<std::string>> seen;
  const Command root = listTree(seen);
  EXPECT_EQ(execute(root, {"pick", "--fruit"}).message,
            "flag needs an argument: --fruit; valid values: apple, banana, cherry");
  EXPECT_EQ(execute(root, {"pick", "--basket"}).message, "flag needs an argument: --basket");
  EXPECT_TRUE(seen.empty());
}

// After a comma, each candidate keeps the text typed so far, spaces included, and names already
// given are not offered. With "--fruit=" the prefix is repeated on each candidate. A full list, an
// unknown prefix, a text flag and a switch's value get nothing.
TEST(ListFlag, CompletionOffersNamesAfterTheFlagAndAfterEachComma) {
  std::vector<std::vector<std::string>> seen;
  const Command root = listTree(seen);
  const struct {
    std::vector<std::string> words;
    std::string want;
  } cases[] = {
      {{"pick", "--fruit", ""}, "apple\tred or green\nbanana\tyellow\ncherry\n"},
      {{"pick", "--fruit", "b"}, "banana\tyellow\n"},
      {{"pick", "--fruit", "apple,"}, "apple,banana\tyellow\napple,cherry\n"},
      {{"pick", "--fruit", "apple, ch"}, "apple, cherry\n"},
      {{
           "pick",
           "--fruit=",
       },
       "--fruit=apple\tred or green\n--fruit=banana\tyellow\n--fruit=cherry\n"},
      {{"pick", "--fruit=cherry,a"}, "--fruit=cherry,apple\tred or green\n"},
      {{"pick", "--fruit=apple,banana,cherry,"}, ""},
      {{"pick", "--fruit=x"}, ""},
      {{"pick", "--basket", ""}, ""},  // free text
      {{"pick", "--basket="}, ""},
      {{"pick", "--ripe="}, ""},
      {{"pick", "--fr"}, "--fruit\tFruit to pick\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{"__complete"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(execute(root, argv).out, c.want) << c.words.back();
  }
}

// A list flag's value is shown as "strings", a text flag's as "string".
TEST(ListFlag, HelpCallsTheValueStrings) {
  std::vector<std::vector<std::string>> seen;
  const Command root = listTree(seen);
  const auto help = execute(root, {"pick", "--help"}).out;
  EXPECT_NE(help.find("--fruit strings   Fruit to pick"), std::string::npos) << help;
  EXPECT_NE(help.find("--basket string"), std::string::npos) << help;
}

// DidYouMean gives "" for no names and the command tree's layout otherwise. Suggestions ignores
// case, matches prefixes ("A" matches all, applications and assets), catches near misses
// ("peple"), and returns nothing for an unrelated word.
TEST(DidYouMean, ListsTheSuggestionsAsTheCommandTreeDoes) {
  EXPECT_EQ(DidYouMean({}), "");
  EXPECT_EQ(DidYouMean({"people", "teams"}), "\n\nDid you mean this?\n\tpeople\n\tteams\n");
  const std::vector<std::string> names{"all", "applications", "assets", "people"};
  EXPECT_EQ(Suggestions(names, "peple"), (std::vector<std::string>{"people"}));
  EXPECT_EQ(Suggestions(names, "A"), (std::vector<std::string>{"all", "applications", "assets"}));
  EXPECT_EQ(Suggestions(names, "PEOPLE"), (std::vector<std::string>{"people"}));
  EXPECT_EQ(Suggestions(names, "bogus"), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace ovmcp::cli
