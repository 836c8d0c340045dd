#include "platform/sys/files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace ovmcp::sys {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "ov-mcp-files-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    oldMask = ::umask(022);
  }
  void TearDown() override {
    ::umask(oldMask);
    fs::remove_all(dir);
  }
  std::string at(const std::string& rel) const { return (dir / rel).string(); }
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static unsigned modeOf(const std::string& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
  }
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})); }

  fs::path dir;
  mode_t oldMask = 0;
};

TEST_F(Files, ReadFileTellsAbsenceApart) {
  auto missing = ReadFile(at("missing"));
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().Is(kNotExist));
  EXPECT_EQ(missing.error().message(), "no such file or directory");
  auto isDir = ReadFile(dir.string());
  ASSERT_FALSE(isDir);
  EXPECT_FALSE(isDir.error().Is(kNotExist));
  EXPECT_EQ(isDir.error().message(), "is a directory");
}

TEST_F(Files, WriteFileAtomicCreatesWithTheModeLessTheUmask) {
  ASSERT_TRUE(WriteFileAtomic(at("a"), std::string("x\0y", 3), 0666));
  EXPECT_EQ(slurp(at("a")), std::string("x\0y", 3));
  EXPECT_EQ(modeOf(at("a")), 0644u);
  EXPECT_EQ(ReadFile(at("a")).value(), std::string("x\0y", 3));
}

TEST_F(Files, WriteFileAtomicKeepsAnExistingFilesModeAndReplacesItWhole) {
  std::ofstream(at("f")) << "a much longer old content";
  ::chmod(at("f").c_str(), 0604);
  ASSERT_TRUE(WriteFileAtomic(at("f"), "new", 0600));
  EXPECT_EQ(slurp(at("f")), "new");
  EXPECT_EQ(modeOf(at("f")), 0604u);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(Files, WriteFileAtomicWritesThroughLinks) {
  fs::create_directories(dir / "real");
  std::ofstream(at("real/target")) << "old";
  fs::create_symlink("real/target", dir / "link");
  ASSERT_TRUE(WriteFileAtomic(at("link"), "new", 0644));
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(slurp(at("real/target")), "new");
  // A dangling link gets its target created.
  fs::create_symlink("real/later", dir / "dangling");
  ASSERT_TRUE(WriteFileAtomic(at("dangling"), "made", 0644));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
  EXPECT_EQ(slurp(at("real/later")), "made");
  // A loop is an error, not a hang.
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  auto loop = WriteFileAtomic(at("loop1"), "x", 0644);
  ASSERT_FALSE(loop);
  EXPECT_EQ(loop.error().message(), "too many levels of symbolic links");
}

TEST_F(Files, WriteFileAtomicRefusesADirectoryAndLeavesNoTemporaryFile) {
  fs::create_directories(dir / "d");
  auto got = WriteFileAtomic(at("d"), "x", 0644);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "is a directory");
  auto noDir = WriteFileAtomic(at("missing/f"), "x", 0644);
  ASSERT_FALSE(noDir);
  EXPECT_TRUE(noDir.error().Is(kNotExist));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(Files, StatAndMkdirAll) {
  ASSERT_TRUE(MkdirAll(at("x/y/z"), 0750));
  auto info = Stat(at("x/y/z"));
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->isDir);
  EXPECT_EQ(info->mode, 0750u);
  EXPECT_TRUE(MkdirAll(at("x/y"), 0700));  // existing is fine
  std::ofstream(at("x/file")) << "";
  auto blocked = MkdirAll(at("x/file/sub"), 0755);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().message(), "mkdir " + at("x/file") + ": not a directory");
  EXPECT_TRUE(Stat(at("nothing")).error().Is(kNotExist));
}

}  // namespace
}  // namespace ovmcp::sys
