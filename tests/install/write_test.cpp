#include "install/write.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#endif
#ifdef __linux__
#include <sys/xattr.h>

#include <cerrno>
#endif
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "install/patch.hpp"
#include "install/test_support.hpp"
#include "platform/sys/files.hpp"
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

class WriteServerEntry : public ::testing::Test {
 protected:
  Result<void> write(const std::string& path, std::ostream& out, unsigned mode = 0644) {
    return writeServerEntry(path, "mcpServers", kEntry, mode, "varnetis", out, err, "done\n");
  }
  Result<bool> runEdit(const std::string& path, const Edit& change, std::chrono::milliseconds lockWait = kLockWait) {
    return editFile(path, 0644, change, err, lockWait);
  }
  void TearDown() override { EXPECT_EQ(err.str(), ""); }

  TempDir dir;
  testsupport::ScopedUmask umask{022};
  std::ostringstream out;
  std::ostringstream err;  // only the test of an edit without its lock expects a line here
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

// A file where a folder should be: POSIX refuses to look through it, Windows finds nothing
// there and then cannot make the folder.
TEST_F(WriteServerEntry, AFileWhereAFolderShouldBeIsReported) {
  writeFile(dir / "blocker", "not a directory");
  const std::string path = dir / "blocker/sub/mcp.json";
  auto blocked = write(path, out);
  ASSERT_FALSE(blocked);
#ifdef _WIN32
  EXPECT_EQ(blocked.error().message(),
            "create parent directory for " + path + ": mkdir " + (dir / "blocker") + ": not a directory");
#else
  EXPECT_EQ(blocked.error().message(), "read " + path + ": not a directory");
#endif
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
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = dir / "sock.json";
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  sockPath.copy(addr.sun_path, sockPath.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ::close(sock);
  for (const std::string name : {"null.json", "zero.json", "fifo.json", "sock.json"}) {
    auto got = write(dir / name, out);
    ASSERT_FALSE(got) << name;
    EXPECT_EQ(got.error().message(), "read " + (dir / name) + ": not a regular file");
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

// The edit of a test: adds the entry to whatever content it is given, after `sideEffect`
// (another program at work between the read and the write) has run for that call.
struct CountingEdit {
  std::function<void(int call)> sideEffect;
  int calls = 0;
  Result<std::optional<std::string>> operator()(const std::optional<std::string>& content) {
    sideEffect(++calls);
    auto patched = patchServerEntry(content.value_or("{}"), "mcpServers", "varnetis", kEntry);
    if (!patched) return Fail(patched.error());
    return std::optional<std::string>(*patched);
  }
};

#ifndef _WIN32
// The ways other programs write a file while a run has read it: editors save atomically
// (a new file renamed over the old), others rewrite it in place; an in-place rewrite of the
// same size within the same clock tick shows only in the content.
TEST_F(WriteServerEntry, AFileChangedAfterItWasReadIsReadAndEditedAgain) {
  const std::string theirs = "{\"mcpServers\": {\"theirs\": 1}}\n";
  const std::string mine = "{\"mcpServers\": {\"mine__\": 1}}\n";
  struct Case {
    std::string name;
    std::function<void(const std::string&)> write;
  };
  const std::vector<Case> cases = {
      {"atomic save",
       [&](const std::string& path) {
         writeFile(path + ".new", theirs);
         fs::rename(path + ".new", path);
       }},
      {"in place", [&](const std::string& path) { writeFile(path, theirs); }},
      {"in place, same size and time",
       [&](const std::string& path) {
         struct stat st {};
         ::stat(path.c_str(), &st);
         writeFile(path, theirs);
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, path.c_str(), times, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "mcp.json";
    writeFile(path, mine);
    CountingEdit edit{[&](int call) {
      if (call == 1) c.write(path);
    }};
    auto got = runEdit(path, std::ref(edit));
    ASSERT_TRUE(got) << got.error().message();
    EXPECT_EQ(edit.calls, 2);
    EXPECT_EQ(readFile(path), patchServerEntry(theirs, "mcpServers", "varnetis", kEntry).value());
  }
}
#endif

TEST_F(WriteServerEntry, AFileThatKeepsChangingIsLeftToTheOtherProgram) {
  const std::string path = dir / "mcp.json";
  writeFile(path, "{}\n");
  CountingEdit edit{[&](int call) { writeFile(path, "{\"n\": " + std::to_string(call) + "}\n"); }};
  auto got = runEdit(path, std::ref(edit));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(),
            "write " + path + ": another program kept changing it while it was being edited; try again");
  EXPECT_EQ(readFile(path), "{\"n\": " + std::to_string(edit.calls) + "}\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1) << "file left behind";
}

// Runs take turns on a file; one that waits too long gives up, naming the file, and leaves it
// as it was.
TEST_F(WriteServerEntry, ARunWaitsForTheLockOfAnotherAndGivesUpNamingTheFile) {
  const std::string path = dir / "mcp.json";
  writeFile(path, "{}\n");
  auto held = sys::LockFile(path, std::chrono::milliseconds(0));
  ASSERT_TRUE(held) << held.error().message();
  CountingEdit edit{[](int) {}};
  auto got = runEdit(path, std::ref(edit), std::chrono::milliseconds(50));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "lock " + path + ": another ov-mcp run is still editing it (waited 50ms)");
  EXPECT_EQ(edit.calls, 0);
  EXPECT_EQ(readFile(path), "{}\n");
  held->Release();
  ASSERT_TRUE(runEdit(path, std::ref(edit), std::chrono::milliseconds(50)));
  EXPECT_EQ(edit.calls, 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1) << "lock file left";
}

// A lock that cannot be taken for another reason than a run holding it (here a folder has its
// name) does not stop the edit, and the user learns that runs did not take turns.
TEST_F(WriteServerEntry, AnEditWithoutItsLockGoesOnAndSaysSo) {
  const std::string path = dir / "mcp.json";
  writeFile(path, "{}\n");
  fs::create_directories(dir / ".mcp.json.ov-mcp-lock");
  CountingEdit edit{[](int) {}};
  auto got = runEdit(path, std::ref(edit), std::chrono::milliseconds(50));
  ASSERT_TRUE(got) << got.error().message();
  EXPECT_TRUE(*got);
  EXPECT_EQ(readFile(path), patchServerEntry("{}\n", "mcpServers", "varnetis", kEntry).value());
#ifdef _WIN32
  const std::string reason = sys::WindowsError(ERROR_ACCESS_DENIED).message();
#else
  const std::string reason = "is a directory";
#endif
  EXPECT_EQ(err.str(), "warning: cannot lock " + path + " (" + reason + "); editing it without the lock\n");
  err.str("");
}

#ifndef _WIN32
// When neither the lock nor the write can be had (a link to a folder that is gone), the error
// is all that is said: no warning about a lock for an edit that did not happen.
TEST_F(WriteServerEntry, ARefusedEditSaysOnlyWhy) {
  const std::string path = dir / "mcp.json";
  fs::create_symlink(dir / "gone/mcp.json", path);
  auto got = write(path, out);
  ASSERT_FALSE(got);
  EXPECT_TRUE(got.error().message().starts_with("write " + path + ": ")) << got.error().message();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(), "");
}
#endif

// A run that was killed while writing leaves its temporary file; the next run on the same file
// removes it, and nothing that is not one.
TEST_F(WriteServerEntry, TheNextRunRemovesWhatAKilledRunLeft) {
  const std::string path = dir / "mcp.json";
  writeFile(path, "{}\n");
  const std::vector<std::string> leftovers = {".mcp.json.tmp0123456789ab", ".mcp.json.tmpffffffffffff"};
  const std::vector<std::string> others = {".mcp.json.tmp0123456789zz", ".mcp.json.tmp0123456789abc",
                                           ".other.json.tmp0123456789ab", "mcp.json.tmp0123456789ab"};
  for (const auto& n : leftovers) writeFile(dir / n, "half a file");
  for (const auto& n : others) writeFile(dir / n, "someone else's");
  ASSERT_TRUE(write(path, out));
  for (const auto& n : leftovers) EXPECT_FALSE(fs::exists(dir / n)) << n;
  for (const auto& n : others) EXPECT_EQ(readFile(dir / n), "someone else's") << n;
}

#ifdef __linux__
// As an editor's safe save does: user attributes and the access control list (here granting
// another user read and write) stay on the file.
TEST_F(WriteServerEntry, ExtendedAttributesAndTheAccessControlListAreKept) {
  const std::string path = dir / "mcp.json";
  writeFile(path, "{}\n", 0640);
  const std::string note = "kept by ov-mcp";
  if (::setxattr(path.c_str(), "user.ovmcp.note", note.data(), note.size(), 0) != 0) {
    GTEST_SKIP() << "the file system of " << dir.path() << " takes no user extended attributes: " << errno;
  }
  // The kernel's form of an access control list: a version, then (tag, permissions, id).
  auto entry = [](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    std::string e(8, '\0');
    std::memcpy(e.data(), &tag, 2);
    std::memcpy(e.data() + 2, &perm, 2);
    std::memcpy(e.data() + 4, &id, 4);
    return e;
  };
  const std::uint32_t version = 2;
  std::string acl(reinterpret_cast<const char*>(&version), 4);
  acl += entry(0x01, 6, ~0u) + entry(0x02, 6, 4242) + entry(0x04, 4, ~0u) + entry(0x10, 6, ~0u) + entry(0x20, 0, ~0u);
  const bool hasAcl = ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  const unsigned modeBefore = modeOf(path);

  ASSERT_TRUE(write(path, out));
  std::string got(64, '\0');
  const ssize_t n = ::getxattr(path.c_str(), "user.ovmcp.note", got.data(), got.size());
  ASSERT_GE(n, 0);
  EXPECT_EQ(got.substr(0, static_cast<std::size_t>(n)), note);
  EXPECT_EQ(modeOf(path), modeBefore);
  if (!hasAcl) GTEST_SKIP() << "the file system of " << dir.path() << " takes no access control lists";
  std::string gotAcl(256, '\0');
  const ssize_t m = ::getxattr(path.c_str(), "system.posix_acl_access", gotAcl.data(), gotAcl.size());
  ASSERT_GE(m, 0);
  EXPECT_EQ(gotAcl.substr(0, static_cast<std::size_t>(m)), acl);
}
#endif

}  // namespace
}  // namespace ovmcp::install
