// Reading files and facts about paths (POSIX): a file's content and version, Stat, the real
// path, and the folders MkdirAll makes.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/sys/files.hpp"
#include "platform/sys/files_shared.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/os_handle.hpp"
#include "platform/sys/path.hpp"

namespace ovmcp::sys {
namespace {

Result<std::string> realPath(const std::string& p) {
  char* real = ::realpath(p.c_str(), nullptr);
  if (real == nullptr) return Fail(ErrnoError(errno));
  std::string out = real;
  std::free(real);
  return out;
}

Result<std::string> readAll(int fd, std::size_t limit) {
  std::string content;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(ErrnoError(errno));
    }
    if (n == 0) return content;
    content.append(buf, static_cast<std::size_t>(n));
    if (content.size() > limit) return Fail(tooLarge(limit));
  }
}

// Opens a file for reading: regular files only, and without blocking on a FIFO. A socket
// cannot be opened at all (ENXIO), so it is told apart afterwards.
Result<Fd> openRegular(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) {
    const int err = errno;
    struct stat info {};
    if (err == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return Fail(notRegular());
    return Fail(ErrnoError(err));
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Fail(ErrnoError(errno));
  if (S_ISDIR(st.st_mode)) return Fail(ErrnoError(EISDIR));
  if (!S_ISREG(st.st_mode)) return Fail(notRegular());
  return fd;
}

std::int64_t modifiedNs(const struct stat& st) {
#ifdef __APPLE__
  return static_cast<std::int64_t>(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
#else
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
}

}  // namespace

std::pair<std::string, std::string> splitLast(const std::string& p) {
  const std::size_t slash = p.find_last_of('/');
  if (slash == std::string::npos) return {".", p};
  return {slash == 0 ? "/" : p.substr(0, slash), p.substr(slash + 1)};
}

std::string joinDir(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

Result<FileVersion> readVersion(const std::string& path, std::size_t limit) {
  auto fd = openRegular(path);
  if (!fd) return Fail(fd.error());
  auto content = readAll(fd->get(), limit);
  if (!content) return Fail(content.error());
  // The facts after the read: a write that lands during it shows as a later version.
  struct stat st {};
  if (::fstat(fd->get(), &st) != 0) return Fail(ErrnoError(errno));
  FileVersion v;
  v.exists = true;
  v.content = std::move(*content);
  v.device = static_cast<std::uint64_t>(st.st_dev);
  v.file = static_cast<std::uint64_t>(st.st_ino);
  v.size = static_cast<std::uint64_t>(st.st_size);
  v.modified = modifiedNs(st);
  return v;
}

Result<std::string> ResolvePath(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    auto [dir, base] = splitLast(current);
    if (base.empty() || base == "." || base == "..") return realPath(current);
    auto realDir = realPath(dir);
    if (!realDir) return Fail(realDir.error());
    const std::string candidate = joinDir(*realDir, base);
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0) {
      if (errno == ENOENT) return candidate;
      return Fail(ErrnoError(errno));
    }
    if (!S_ISLNK(st.st_mode)) return candidate;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(candidate.c_str(), target.data(), target.size());
    if (n < 0) return Fail(ErrnoError(errno));
    target.resize(static_cast<std::size_t>(n));
    // A relative target starts from the folder the link really is in; what follows (".."
    // included) is resolved from there on the next round, as the kernel does.
    current = path::IsAbs(target) ? target : joinDir(*realDir, target);
  }
  return Fail(ErrnoError(ELOOP));
}

Result<std::vector<std::string>> PathsOnTheWay(const std::string& path) {
  auto written = path::Abs(path);
  if (!written) return Fail(written.error());
  std::vector<std::string> met{*written};
  // The components still to follow, the last one first; a link's target takes its place.
  std::vector<std::string> todo;
  const auto push = [&todo](std::string_view p) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= p.size();) {
      std::size_t end = p.find('/', start);
      if (end == std::string_view::npos) end = p.size();
      if (end > start) parts.emplace_back(p.substr(start, end - start));
      start = end + 1;
    }
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
  };
  push(*written);
  std::string at = "/";
  for (int hops = 0; !todo.empty();) {
    const std::string name = std::move(todo.back());
    todo.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      at = path::Dir(at);
      continue;
    }
    const std::string candidate = joinDir(at, name);
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      at = candidate;  // not a link (or not there): taken as it is
      continue;
    }
    if (++hops > 40) return Fail(ErrnoError(ELOOP));
    met.push_back(candidate);
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(candidate.c_str(), target.data(), target.size());
    if (n < 0) return Fail(ErrnoError(errno));
    target.resize(static_cast<std::size_t>(n));
    if (path::IsAbs(target)) at = "/";
    push(target);
  }
  met.push_back(at);
  return met;
}

Result<FileInfo> Stat(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Fail(ErrnoError(errno));
  return FileInfo{static_cast<unsigned>(st.st_mode & 07777), S_ISDIR(st.st_mode), S_ISREG(st.st_mode)};
}

Result<void> makeDir(const std::string& dir, unsigned mode) {
  if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) != 0) return Fail(ErrnoError(errno));
  return {};
}

}  // namespace ovmcp::sys
#endif
