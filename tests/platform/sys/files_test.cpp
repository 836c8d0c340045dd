#include "platform/sys/files.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/sys/os_error.hpp"
#include "support/scoped.hpp"

namespace ovmcp::sys {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  std::string at(const std::string& rel) const { return dir / rel; }
  static std::string slurp(const std::string& p) { return testsupport::readFile(p); }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path()), {}));
  }

  testsupport::TempDir dir;
};

#ifndef _WIN32
// Permission bits, the umask and symbolic links as POSIX systems have them. Windows keeps only
// the read-only attribute (see ReadOnlyAttribute below) and its links need privileges.
class PosixFiles : public Files {
 protected:
  void SetUp() override { oldMask = ::umask(022); }
  void TearDown() override { ::umask(oldMask); }
  static unsigned modeOf(const std::string& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
  }
  mode_t oldMask = 0;
};
#endif

#ifdef _WIN32
// The system's own texts, which wine words differently from Windows.
const std::string kMissing = WindowsError(ERROR_FILE_NOT_FOUND).message();
const std::string kMissingDir = WindowsError(ERROR_PATH_NOT_FOUND).message();
#else
constexpr const char* kMissing = "no such file or directory";
constexpr const char* kMissingDir = "no such file or directory";
#endif

TEST_F(Files, ReadFileTellsAbsenceApart) {
  auto missing = ReadFile(at("missing"));
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().Is(kNotExist));
  EXPECT_EQ(missing.error().message(), kMissing);
  auto inMissingDir = ReadFile(at("missing/f"));
  ASSERT_FALSE(inMissingDir);
  EXPECT_TRUE(inMissingDir.error().Is(kNotExist));
  EXPECT_EQ(inMissingDir.error().message(), kMissingDir);
  auto isDir = ReadFile(dir.path());
  ASSERT_FALSE(isDir);
  EXPECT_FALSE(isDir.error().Is(kNotExist));
  EXPECT_EQ(isDir.error().message(), "is a directory");
}

// The way to a file starts with the path as written and ends with the file it resolves to, the
// one that is then run.
TEST_F(Files, TheWayToAFileEndsWithTheFileItResolvesTo) {
  fs::create_directories(dir / "sub");
  testsupport::writeFile(at("sub/tool"), "");
  auto way = PathsOnTheWay(at("sub/tool"));
  ASSERT_TRUE(way) << way.error().message();
  EXPECT_EQ(way->front(), at("sub/tool"));
  EXPECT_EQ(way->back(), ResolvePath(at("sub/tool")).value());
}

TEST_F(Files, WriteFileAtomicReplacesAFileWholeAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(WriteFileAtomic(at("a"), std::string("x\0y\r\n", 5), 0666));
  EXPECT_EQ(slurp(at("a")), std::string("x\0y\r\n", 5));
  EXPECT_EQ(ReadFile(at("a")).value(), std::string("x\0y\r\n", 5));
  testsupport::writeFile(at("f"), "a much longer old content");
  ASSERT_TRUE(WriteFileAtomic(at("f"), "new\n", 0600));
  EXPECT_EQ(slurp(at("f")), "new\n");
  EXPECT_EQ(entries(), 2u);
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
  EXPECT_FALSE(info->isRegular);
  EXPECT_TRUE(MkdirAll(at("x/y"), 0700));  // existing is fine
  testsupport::writeFile(at("x/file"), "");
  EXPECT_TRUE(Stat(at("x/file")).value().isRegular);
  auto blocked = MkdirAll(at("x/file/sub"), 0755);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().message(), "mkdir " + at("x/file") + ": not a directory");
  EXPECT_TRUE(Stat(at("nothing")).error().Is(kNotExist));
}

// One holder at a time; a waiter gives up with kLocked; releasing removes the lock's file.
TEST_F(Files, LockFileIsHeldByOneAtATime) {
  testsupport::writeFile(at("f"), "x");
  auto first = LockFile(at("f"), std::chrono::milliseconds(0));
  ASSERT_TRUE(first) << first.error().message();
  auto second = LockFile(at("f"), std::chrono::milliseconds(20));
  ASSERT_FALSE(second);
  EXPECT_TRUE(second.error().Is(kLocked));
  first->Release();
  auto third = LockFile(at("f"), std::chrono::milliseconds(0));
  ASSERT_TRUE(third) << third.error().message();
  third->Release();
  EXPECT_EQ(entries(), 1u);
  EXPECT_TRUE(LockFile(at("missing/f"), std::chrono::milliseconds(0)).error().Is(kNotExist));
}

TEST_F(Files, WriteFileAtomicRefusesAFileThatIsNoLongerTheVersionRead) {
  testsupport::writeFile(at("f"), "old");
  auto read = ReadFileVersion(at("f"));
  ASSERT_TRUE(read && read->exists);
  testsupport::writeFile(at("f"), "new");
  auto got = WriteFileAtomic(at("f"), "mine", 0644, &*read);
  ASSERT_FALSE(got);
  EXPECT_TRUE(got.error().Is(kChanged));
  EXPECT_EQ(slurp(at("f")), "new");
  auto missing = ReadFileVersion(at("g"));
  ASSERT_TRUE(missing && !missing->exists);
  testsupport::writeFile(at("g"), "made meanwhile");
  EXPECT_TRUE(WriteFileAtomic(at("g"), "mine", 0644, &*missing).error().Is(kChanged));
  EXPECT_EQ(entries(), 2u);
}

#ifdef _WIN32

TEST_F(Files, ReadOnlyAttribute) {
  // Stat reports it as the only permission; a read-only file is not replaced.
  testsupport::writeFile(at("ro"), "old");
  SetFileAttributesW(fs::path(at("ro")).c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Stat(at("ro")).value().mode, 0444u);
  auto got = WriteFileAtomic(at("ro"), "new", 0644);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), WindowsError(ERROR_ACCESS_DENIED).message());
  EXPECT_EQ(slurp(at("ro")), "old");
  EXPECT_EQ(entries(), 1u);
  // A new file written with a mode that lacks the owner's write bit is made read-only.
  ASSERT_TRUE(WriteFileAtomic(at("new"), "x", 0444));
  EXPECT_EQ(Stat(at("new")).value().mode, 0444u);
  ASSERT_TRUE(WriteFileAtomic(at("rw"), "x", 0644));
  EXPECT_EQ(Stat(at("rw")).value().mode, 0666u);
  SetFileAttributesW(fs::path(at("ro")).c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesW(fs::path(at("new")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

#else

TEST_F(PosixFiles, WriteFileAtomicCreatesWithTheModeLessTheUmask) {
  ASSERT_TRUE(WriteFileAtomic(at("a"), "x", 0666));
  EXPECT_EQ(modeOf(at("a")), 0644u);
  ASSERT_TRUE(MkdirAll(at("x/y/z"), 0750));
  EXPECT_EQ(Stat(at("x/y/z")).value().mode, 0750u);
}

TEST_F(PosixFiles, WriteFileAtomicKeepsAnExistingFilesMode) {
  testsupport::writeFile(at("f"), "old");
  ::chmod(at("f").c_str(), 0604);
  ASSERT_TRUE(WriteFileAtomic(at("f"), "new", 0600));
  EXPECT_EQ(modeOf(at("f")), 0604u);
}

// A device, or a FIFO that another program may be reading, is never replaced by a file.
TEST_F(PosixFiles, WriteFileAtomicRefusesWhatIsNotARegularFile) {
  fs::create_symlink("/dev/null", dir / "null");
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  for (const char* name : {"null", "fifo"}) {
    auto got = WriteFileAtomic(at(name), "x", 0644);
    ASSERT_FALSE(got) << name;
    EXPECT_EQ(got.error().message(), "not a regular file");
  }
  EXPECT_TRUE(fs::is_symlink(dir / "null"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_EQ(entries(), 2u);
}

TEST_F(PosixFiles, WriteFileAtomicWritesThroughLinks) {
  fs::create_directories(dir / "real");
  testsupport::writeFile(at("real/target"), "old");
  fs::create_symlink("real/target", dir / "link");
  ASSERT_TRUE(WriteFileAtomic(at("link"), "new", 0644));
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(slurp(at("real/target")), "new");
  // A dangling link gets its target created.
  fs::create_symlink("real/later", dir / "dangling");
  ASSERT_TRUE(WriteFileAtomic(at("dangling"), "made", 0644));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
  EXPECT_EQ(slurp(at("real/later")), "made");
  // A ".." after a link climbs from the link's target, not from the link.
  fs::create_directories(dir / "far/deep");
  testsupport::writeFile(at("far/t"), "far");
  testsupport::writeFile(at("t"), "near");
  fs::create_symlink(at("far/deep"), dir / "hop");
  fs::create_symlink("hop/../t", dir / "up");
  EXPECT_EQ(ResolvePath(at("up")).value(), fs::canonical(dir / "far/t").string());
  ASSERT_TRUE(WriteFileAtomic(at("up"), "written", 0644));
  EXPECT_EQ(slurp(at("far/t")), "written");
  EXPECT_EQ(slurp(at("t")), "near");
  // A loop is an error, not a hang.
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  auto loop = WriteFileAtomic(at("loop1"), "x", 0644);
  ASSERT_FALSE(loop);
  EXPECT_EQ(loop.error().message(), "too many levels of symbolic links");
}

#endif

}  // namespace
}  // namespace ovmcp::sys
