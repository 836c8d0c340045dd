/*
 * Tests the path helpers against expected strings: cleaning, joining, splitting into directory and
 * last element, comparison, containment and making paths absolute. The shared cases are written
 * with "/" and passed through native before comparing, so one table serves every system. Windows
 * then adds drive, share and mixed-separator cases, and other systems check rooted paths. Abs
 * depends on the process working directory, so its tests check only the shape of the result.
 */
#include "platform/sys/path.hpp"

#include <gtest/gtest.h>

#include "support/scoped.hpp"

namespace ovmcp::sys::path {
namespace {

using testsupport::native;

// The same cases on every system, written with "/" and compared in the system's form.
TEST(Path, CleanRemovesRedundantParts) {
  // Cleaning never climbs above a root, so /../a gives /a, but it keeps leading .. parts of a
  // relative path, and an empty result becomes "."; for example a/../.. first cancels a against
  // one .., then keeps the other, giving "..".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "."},
      {".", "."},
      {"/", "/"},
      {"/a//b/", "/a/b"},
      {"a/./b", "a/b"},
      {"a/b/../c", "a/c"},
      {"/../a", "/a"},
      {"../../a", "../../a"},
      {"a/..", "."},
      {"a/../..", ".."},
      {"/a/b/../../..", "/"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(Clean(in), native(want)) << in;
}

TEST(Path, JoinSkipsEmptyPartsAndCleans) {
  EXPECT_EQ(Join({"/home/u", ".config", "Code"}), native("/home/u/.config/Code"));
  // Empty parts are dropped before joining, so {"", "a", "", "b/"} joins to a/b and the trailing
  // slash is cleaned away.
  EXPECT_EQ(Join({"", "a", "", "b/"}), native("a/b"));
  EXPECT_EQ(Join({"/xdg/", "opencode"}), native("/xdg/opencode"));
  // When every part is empty the result is the empty string, not the "." that Clean("") gives.
  EXPECT_EQ(Join({"", ""}), "");
}

TEST(Path, DirAndBase) {
  // Dir keeps what comes before the last separator, cleaned, so a/b/ has Dir a/b, while Base drops
  // trailing separators first and gives b; a bare root is its own Dir and Base, and an empty path
  // gives "." for both.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"/a/b/c.json", "/a/b", "c.json"},
      {"c.json", ".", "c.json"},
      {"/", "/", "/"},
      {"/a", "/", "a"},
      {"a/b/", "a/b", "b"},
      {"", ".", "."},
  };
  for (const auto& [p, dir, base] : cases) {
    EXPECT_EQ(Dir(p), native(dir)) << p;
    EXPECT_EQ(Base(p), native(base)) << p;
  }
}

TEST(Path, SameAndWithinCompareCleanedPaths) {
  EXPECT_TRUE(Same("/a/b/../c/", "/a/c"));
  EXPECT_FALSE(Same("/a/c", "/a/cd"));
  // Within holds only for a path strictly below dir once both are cleaned: a path equal to dir is
  // not within it, /wx is not under /w because matching is on whole elements, and /w/../x cleans
  // to /x, which is outside /w.
  const std::vector<std::tuple<std::string, std::string, bool>> within = {
      {"/w/bin/ov-mcp", "/w", true}, {"/w/./x", "/w/", true}, {"/w", "/w", false},
      {"/wx/ov-mcp", "/w", false},   {"/x", "/", true},       {"/w/../x", "/w", false},
  };
  for (const auto& [p, dir, want] : within) EXPECT_EQ(Within(p, dir), want) << p << " in " << dir;
}

// Abs resolves against the current working directory, so only the shape is checked: the result is
// absolute and ends in the cleaned relative part, /y.
TEST(Path, AbsJoinsTheWorkingDirectory) {
  EXPECT_FALSE(IsAbs("x/y"));
  const auto abs = Abs("x/../y");
  ASSERT_TRUE(abs);
  EXPECT_TRUE(IsAbs(*abs));
  EXPECT_TRUE(abs->ends_with(native("/y")));
}

#ifdef _WIN32

TEST(WindowsPath, VolumesAndBothSeparators) {
  // Both separators are accepted and the output uses backslashes; a drive with no root stays
  // relative, so C: cleans to C:., and a share root keeps its trailing backslash.
  const std::vector<std::pair<std::string, std::string>> clean = {
      {"C:\\a\\..\\b", "C:\\b"},
      {"c:/a//b/", "c:\\a\\b"},
      {"C:", "C:."},
      {"C:..\\a", "C:..\\a"},
      {"\\\\host\\share", "\\\\host\\share\\"},
      {"\\\\host\\share\\a\\..", "\\\\host\\share\\"},
      {"//host/share/x", "\\\\host\\share\\x"},
  };
  for (const auto& [in, want] : clean) EXPECT_EQ(Clean(in), want) << in;
  // A name right under a drive root gets that root as its Dir, while a drive-relative name gets
  // the drive followed by ".".
  const std::vector<std::tuple<std::string, std::string, std::string>> split = {
      {"C:\\a\\b.json", "C:\\a", "b.json"},
      {"C:\\x", "C:\\", "x"},
      {"C:x", "C:.", "x"},
      {"C:\\", "C:\\", "\\"},
      {"\\\\host\\share\\f", "\\\\host\\share\\", "f"},
  };
  for (const auto& [p, dir, base] : split) {
    EXPECT_EQ(Dir(p), dir) << p;
    EXPECT_EQ(Base(p), base) << p;
  }
  EXPECT_EQ(Join({"C:\\Users\\u", "AppData/Roaming", "Code"}), "C:\\Users\\u\\AppData\\Roaming\\Code");
  // Claude Code writes its project keys on Windows as "C:/Users/u/project".
  EXPECT_TRUE(Same("C:/Users/U/Project", "c:\\users\\u\\project"));
  // Drive letters and names compare without regard to case or separator, so a lower-case,
  // forward-slash directory still contains the path.
  EXPECT_TRUE(Within("C:\\Work\\Repo\\ov-mcp.exe", "c:/work/repo"));
}

TEST(WindowsPath, OnlyAPathWithADriveAndARootOrAShareIsAbsolute) {
  // Only a drive followed by a root, or a share, counts as absolute; a drive-relative path, a
  // rooted path without a drive and a bare name do not.
  for (const std::string p : {"C:\\x", "c:/x", "\\\\host\\share\\x"}) EXPECT_TRUE(IsAbs(p)) << p;
  for (const std::string p : {"C:x", "\\x", "/x", "x"}) EXPECT_FALSE(IsAbs(p)) << p;
  // A rooted path without a drive is on the working directory's drive.
  const auto abs = Abs("\\a\\..\\b");
  ASSERT_TRUE(abs);
  // The drive letter comes from the working directory and cannot be known here, so everything
  // after its first character is compared.
  EXPECT_EQ(abs->substr(1), ":\\b");
}

#else

// Here a doubled leading slash cleans to a single one, and Abs of a path that is already absolute
// only cleans it.
TEST(Path, RootedPathsAreAbsolute) {
  EXPECT_TRUE(IsAbs("/x"));
  EXPECT_EQ(Clean("//a//b/"), "/a/b");
  EXPECT_EQ(Abs("/a/../b").value(), "/b");
}

#endif

}  // namespace
}  // namespace ovmcp::sys::path
