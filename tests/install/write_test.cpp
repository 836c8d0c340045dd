#include "install/write.hpp"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "install/test_support.hpp"
#include "platform/sys/os_error.hpp"

namespace ovmcp::install {
namespace {

using testsupport::kept;
using testsupport::modeOf;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fs = std::filesystem;

const json::Value kEntry = {{"type", "stdio"}, {"command", "/usr/local/bin/ov-mcp"}, {"args", {"serve"}}};

constexpr const char* kFreshDocument =
    "{\n"
    "  \"mcpServers\": {\n"
    "    \"varnetis\": {\n"
    "      \"args\": [\n"
    "        \"serve\"\n"
    "      ],\n"
    "      \"command\": \"/usr/local/bin/ov-mcp\",\n"
    "      \"type\": \"stdio\"\n"
    "    }\n"
    "  }\n"
    "}\n";

Result<void> write(const std::string& path, std::ostream& out, unsigned mode = 0644) {
  return writeServerEntry(path, "mcpServers", kEntry, mode, "varnetis", out, "done\n");
}

class WriteServerEntry : public ::testing::Test {
 protected:
  TempDir dir;
  testsupport::ScopedUmask umask{022};
  std::ostringstream out;
};

TEST_F(WriteServerEntry, CreatesMissingDirectoriesAndAnIndentedDocument) {
  const std::string path = dir / "a/b/mcp.json";
  ASSERT_TRUE(write(path, out));
  EXPECT_EQ(readFile(path), kFreshDocument);
  EXPECT_EQ(out.str(), "done\n");
  EXPECT_EQ(modeOf(path), kept(0644));
  EXPECT_EQ(modeOf(dir / "a/b"), kept(0755));
}

TEST_F(WriteServerEntry, ABlankFileGetsAFreshDocument) {
  const std::string path = dir / "mcp.json";
  writeFile(path, "\n \t\r\n\n");
  ASSERT_TRUE(write(path, out));
  EXPECT_EQ(readFile(path), kFreshDocument);
}

TEST_F(WriteServerEntry, ModesOfExistingFilesAreKeptAndNewFilesGetTheDefault) {
  struct Case {
    std::optional<unsigned> existing;
    unsigned defaultMode;
    unsigned want;
  };
  for (const Case& c : {Case{0600, 0644, 0600}, Case{0644, 0600, 0644}, Case{0640, 0644, 0640},
                        Case{std::nullopt, 0600, 0600}, Case{std::nullopt, 0644, 0644}}) {
    TempDir d;
    const std::string path = d / "mcp.json";
    if (c.existing) writeFile(path, "{}\n", *c.existing);
    ASSERT_TRUE(write(path, out, c.defaultMode));
    EXPECT_EQ(modeOf(path), kept(c.want));
  }
}

TEST_F(WriteServerEntry, TheUmaskAppliesToNewFilesOnly) {
  testsupport::ScopedUmask strict(077);
  ASSERT_TRUE(write(dir / "new.json", out, 0644));
  EXPECT_EQ(modeOf(dir / "new.json"), kept(0600));
  writeFile(dir / "old.json", "{}", 0664);
  ASSERT_TRUE(write(dir / "old.json", out, 0644));
  EXPECT_EQ(modeOf(dir / "old.json"), kept(0664));
}

#ifndef _WIN32
// Symbolic links on Windows need a privilege that most users lack; the writer follows them
// there through the file system (GetFinalPathNameByHandle) all the same.
TEST_F(WriteServerEntry, ASymbolicLinkIsWrittenThroughAndSurvives) {
  // dotfiles/mcp.json <- config/mcp.json (relative link) <- config/current.json (link to link)
  writeFile(dir / "dotfiles/mcp.json", "{\n  \"theme\": \"dark\"\n}\n", 0600);
  fs::create_directories(dir / "config");
  fs::create_symlink("../dotfiles/mcp.json", dir / "config/mcp.json");
  fs::create_symlink("mcp.json", dir / "config/current.json");
  ASSERT_TRUE(write(dir / "config/current.json", out));
  EXPECT_TRUE(fs::is_symlink(dir / "config/current.json"));
  EXPECT_TRUE(fs::is_symlink(dir / "config/mcp.json"));
  EXPECT_EQ(readFile(dir / "dotfiles/mcp.json"),
            "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {\"varnetis\": "
            "{\"args\":[\"serve\"],\"command\":\"/usr/local/bin/ov-mcp\",\"type\":\"stdio\"}}\n}\n");
  EXPECT_EQ(modeOf(dir / "dotfiles/mcp.json"), kept(0600));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "config"), fs::directory_iterator{}), 2);
}
#endif

TEST_F(WriteServerEntry, BadInputLeavesTheFileAsItWas) {
  struct Case {
    std::string name;
    std::string content;
    std::string message;  // after "update <path>: "
  };
  const std::vector<Case> cases = {
      {"syntax.json", "{\n  \"a\": 1,,\n}\n",
       "line 2, column 10: invalid character ',' looking for beginning of object member name"},
      {"list.json", "[]\n", "top-level value is not an object"},
      {"bom.json", "\xEF\xBB\xBF{}\n", "line 1, column 1: byte-order mark is not allowed"},
      {"comments.json", "// just this\n", "line 2, column 1: unexpected end of input looking for beginning of value"},
  };
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    writeFile(path, c.content, 0640);
    auto got = write(path, out);
    ASSERT_FALSE(got) << c.name;
    EXPECT_EQ(got.error().message(), "update " + path + ": " + c.message);
    EXPECT_EQ(readFile(path), c.content);
    EXPECT_EQ(modeOf(path), kept(0640));
  }
  EXPECT_EQ(out.str(), "");
}

TEST_F(WriteServerEntry, AnUnreadableConfigIsReported) {
  fs::create_directories(dir / "mcp.json");
  auto got = write(dir / "mcp.json", out);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "read " + (dir / "mcp.json") + ": is a directory");
  EXPECT_EQ(out.str(), "");
}

TEST_F(WriteServerEntry, AParentDirectoryThatCannotBeMadeIsReported) {
  writeFile(dir / "blocker", "not a directory");
  auto blocked = writeBytes(dir / "blocker/sub/mcp.json", "{}\n", 0644);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().message(), "create parent directory for " + (dir / "blocker/sub/mcp.json") + ": mkdir " +
                                           (dir / "blocker") + ": not a directory");
  EXPECT_EQ(readFile(dir / "blocker"), "not a directory");
  EXPECT_EQ(out.str(), "");
}

#ifndef _WIN32
// ws/.cursor -> dotfiles/cursor, whose mcp.json -> ../shared/mcp.json: the link's target is
// found from where the link really is (dotfiles), as the kernel finds it when reading.
TEST_F(WriteServerEntry, ARelativeLinkInsideALinkedDirectoryIsWrittenWhereItWasRead) {
  writeFile(dir / "dotfiles/shared/mcp.json", "{}\n");
  writeFile(dir / "ws/shared/mcp.json", "unrelated\n");
  fs::create_directories(dir / "dotfiles/cursor");
  fs::create_symlink("../shared/mcp.json", dir / "dotfiles/cursor/mcp.json");
  fs::create_symlink(dir / "dotfiles/cursor", dir / "ws/.cursor");
  ASSERT_TRUE(write(dir / "ws/.cursor/mcp.json", out));
  EXPECT_NE(readFile(dir / "dotfiles/shared/mcp.json").find("varnetis"), std::string::npos);
  EXPECT_EQ(readFile(dir / "ws/shared/mcp.json"), "unrelated\n");
  EXPECT_TRUE(fs::is_symlink(dir / "dotfiles/cursor/mcp.json"));
}

// A device, a FIFO or a link to one is refused at once and left as it is.
TEST_F(WriteServerEntry, OnlyRegularFilesAreReadOrReplaced) {
  fs::create_symlink("/dev/null", dir / "null.json");
  fs::create_symlink("/dev/zero", dir / "zero.json");
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  for (const std::string name : {"null.json", "zero.json", "fifo.json"}) {
    auto got = write(dir / name, out);
    ASSERT_FALSE(got) << name;
    EXPECT_EQ(got.error().message(), "read " + (dir / name) + ": not a regular file");
    auto direct = writeBytes(dir / name, "{}\n", 0644);
    ASSERT_FALSE(direct) << name;
    EXPECT_EQ(direct.error().message(), "write " + (dir / name) + ": not a regular file");
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(dir / "null.json"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.json"));
  EXPECT_EQ(out.str(), "");
}
#endif

#ifndef _WIN32
TEST_F(WriteServerEntry, ADanglingLinkWhereADirectoryShouldBeIsReported) {
  // Reading finds nothing, creating fails.
  fs::create_symlink(dir / "gone/away", dir / "link");
  const std::string path = dir / "link/sub/mcp.json";
  auto got = write(path, out);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(),
            "create parent directory for " + path + ": mkdir " + (dir / "link") + ": file exists");
  EXPECT_EQ(out.str(), "");
}
#endif

#ifndef _WIN32
// A write that fails half-way (here: the file size limit) must leave the old content whole.
// Windows has no per-process file size limit; the read-only test below is its counterpart.
TEST_F(WriteServerEntry, AFailedWriteKeepsTheOldFile) {
  const std::string path = dir / "mcp.json";
  const std::string old = "{\n  \"theme\": \"dark\"\n}\n";
  writeFile(path, old, 0600);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 64;
  ::setrlimit(RLIMIT_FSIZE, &small);
  auto got = write(path, out);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "write " + path + ": file too large");
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(modeOf(path), kept(0600));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1) << "temporary file left";
  EXPECT_EQ(out.str(), "");
}
#else
// The failure that Windows users meet: a config marked read-only.
TEST_F(WriteServerEntry, AReadOnlyConfigIsRefusedAndKept) {
  const std::string path = dir / "mcp.json";
  const std::string old = "{\n  \"theme\": \"dark\"\n}\n";
  writeFile(path, old, 0444);
  auto got = write(path, out);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "write " + path + ": " + sys::WindowsError(ERROR_ACCESS_DENIED).message());
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(modeOf(path), 0444u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1) << "temporary file left";
  EXPECT_EQ(out.str(), "");
}
#endif

TEST(FileModeForWrite, ReportsLookupFailuresOtherThanAbsence) {
  TempDir dir;
  writeFile(dir / "file", "x", 0640);
  EXPECT_EQ(fileModeForWrite(dir / "file", 0600).value(), kept(0640));
  EXPECT_EQ(fileModeForWrite(dir / "missing", 0600).value(), 0600u);
#ifndef _WIN32  // Windows reports a path through a file as absent
  auto bad = fileModeForWrite(dir / "file/inner", 0600);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "stat " + (dir / "file/inner") + ": not a directory");
#endif
}

}  // namespace
}  // namespace ovmcp::install
