#include "platform/sys/path.hpp"

#include <gtest/gtest.h>

namespace ovmcp::sys::path {
namespace {

TEST(Path, CleanRemovesRedundantParts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "."},           {".", "."},       {"/", "/"},         {"//a//b/", "/a/b"}, {"a/./b", "a/b"},
      {"a/b/../c", "a/c"}, {"/../a", "/a"},  {"../../a", "../../a"}, {"a/..", "."},   {"a/../..", ".."},
      {"/a/b/../../..", "/"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(Clean(in), want) << in;
}

TEST(Path, JoinSkipsEmptyPartsAndCleans) {
  EXPECT_EQ(Join({"/home/u", ".config", "Code"}), "/home/u/.config/Code");
  EXPECT_EQ(Join({"", "a", "", "b/"}), "a/b");
  EXPECT_EQ(Join({"/xdg/", "opencode"}), "/xdg/opencode");
  EXPECT_EQ(Join({"", ""}), "");
}

TEST(Path, DirAndBase) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"/a/b/c.json", "/a/b", "c.json"}, {"c.json", ".", "c.json"}, {"/", "/", "/"},
      {"/a", "/", "a"},                  {"a/b/", "a/b", "b"},       {"", ".", "."},
  };
  for (const auto& [p, dir, base] : cases) {
    EXPECT_EQ(Dir(p), dir) << p;
    EXPECT_EQ(Base(p), base) << p;
  }
}

TEST(Path, AbsJoinsTheWorkingDirectory) {
  EXPECT_TRUE(IsAbs("/x"));
  EXPECT_FALSE(IsAbs("x/y"));
  EXPECT_EQ(Abs("/a/../b").value(), "/b");
  const auto abs = Abs("x/../y");
  ASSERT_TRUE(abs);
  EXPECT_TRUE(IsAbs(*abs));
  EXPECT_TRUE(abs->ends_with("/y"));
}

}  // namespace
}  // namespace ovmcp::sys::path
