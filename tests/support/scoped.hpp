#pragma once
// Temporary directories, files and process settings for tests, on every system. Each helper
// puts back what it changed.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ovmcp::testsupport {

namespace fs = std::filesystem;

// A new directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::random_device random;
    for (;;) {
      const fs::path p = fs::temp_directory_path() / ("ov-mcp-test-" + std::to_string(random()));
      if (fs::create_directory(p)) {
        path_ = p.string();
        return;
      }
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  // A path inside, written with the system's separator ("a/b" is "a\\b" on Windows).
  std::string operator/(const std::string& rel) const { return (fs::path(path_) / rel).make_preferred().string(); }

 private:
  std::string path_;
};

// The path with the system's separator: "a/b" stays, or becomes "a\\b" on Windows.
inline std::string native(const std::string& path) { return fs::path(path).make_preferred().string(); }

inline void writeFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets an environment variable (or with nullopt, removes it) for the scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    set(value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { set(old_); }

 private:
  void set(const std::optional<std::string>& value) const {
#ifdef _WIN32
    // The C runtime passes it on to the operating system's copy. An empty value removes the
    // variable on Windows. Wide, from UTF-8: the narrow call would read the bytes in the ANSI
    // code page.
    _wputenv_s(wide(name_).c_str(), value ? wide(*value).c_str() : L"");
#else
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
#endif
  }

#ifdef _WIN32
  // UTF-8 to the system's UTF-16, through the path type that knows both.
  static std::wstring wide(const std::string& s) {
    return std::filesystem::path(std::u8string(s.begin(), s.end())).native();
  }
#endif

  std::string name_;
  std::optional<std::string> old_;
};

class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;
  ~ScopedCwd() { fs::current_path(old_); }

 private:
  fs::path old_;
};

// Gives this process a standard input that holds `data`, for the scope.
class ScopedStdin {
 public:
  explicit ScopedStdin(const std::string& data) {
    int fds[2];
#ifdef _WIN32
    _pipe(fds, 65536, _O_BINARY);
    _write(fds[1], data.data(), static_cast<unsigned>(data.size()));
    _close(fds[1]);
    saved_ = _dup(0);
    _dup2(fds[0], 0);  // also the process's standard input handle
    _close(fds[0]);
#else
    if (::pipe(fds) != 0) return;
    (void)!::write(fds[1], data.data(), data.size());
    ::close(fds[1]);
    saved_ = ::dup(0);
    ::dup2(fds[0], 0);
    ::close(fds[0]);
#endif
  }
  ScopedStdin(const ScopedStdin&) = delete;
  ScopedStdin& operator=(const ScopedStdin&) = delete;
  ~ScopedStdin() {
#ifdef _WIN32
    _dup2(saved_, 0);
    _close(saved_);
#else
    ::dup2(saved_, 0);
    ::close(saved_);
#endif
  }

 private:
  int saved_ = -1;
};

}  // namespace ovmcp::testsupport
