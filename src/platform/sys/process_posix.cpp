#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ostream>
#include <thread>

#include "platform/sys/env.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/path.hpp"
#include "platform/sys/pipe.hpp"
#include "platform/sys/process.hpp"
#include "platform/text/quote.hpp"

extern char** environ;

namespace ovmcp::sys {
namespace {

bool isExecutableFile(const std::string& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ::faccessat(AT_FDCWD, p.c_str(), X_OK, AT_EACCESS) == 0;
}

std::string signalName(int sig) {
  const char* text = ::strsignal(sig);
  std::string name = text != nullptr ? text : "signal " + std::to_string(sig);
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

struct Pipe {
  int read = -1;
  int write = -1;
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
};

class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
};

}  // namespace

Result<std::string> LookPath(std::string_view name) {
  const std::string file(name);
  const auto notFound = [&] { return Fail("exec: " + Quote(file) + ": executable file not found in $PATH"); };
  if (file.empty()) return notFound();
  if (file.find('/') != std::string::npos) {
    if (isExecutableFile(file)) return file;
    return notFound();
  }
  const std::string dirs = Getenv("PATH");
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    start = end + 1;
    // An empty entry traditionally means the current directory; only an explicit one counts.
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + file;
    if (!isExecutableFile(candidate)) continue;
    if (!path::IsAbs(candidate)) {
      // A relative PATH entry: pin the result to today's directory, so that running it later
      // does not depend on the search rules of whoever starts it.
      auto abs = path::Abs(candidate);
      if (!abs) return Fail(abs.error());
      candidate = *abs;
    }
    return candidate;
  }
  return notFound();
}

Result<RunOutput> Run(const RunRequest& req, const Context& ctx) {
  if (auto err = ctx.Err()) return Fail(*err);

  Pipe out, err;
  int fds[2];
  if (auto ok = OpenPipe(fds); !ok) return Fail(ok.error());
  out.read = fds[0], out.write = fds[1];
  if (auto ok = OpenPipe(fds); !ok) return Fail(ok.error());
  err.read = fds[0], err.write = fds[1];

  SpawnSetup setup;
  ::posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&setup.actions, out.write, 1);
  ::posix_spawn_file_actions_adddup2(&setup.actions, err.write, 2);
  // The child starts with no blocked signals and default handlers, whatever this process set
  // up for its own signal handling.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, sig);
  ::posix_spawnattr_setsigmask(&setup.attr, &none);
  ::posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  ::posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.reserve(req.args.size() + 2);
  argv.push_back(const_cast<char*>(req.path.c_str()));
  for (const auto& a : req.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, req.path.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
  if (spawned != 0) return Fail(Error::Wrap("fork/exec " + req.path + ": ", ErrnoError(spawned)));
  ::close(out.write), out.write = -1;
  ::close(err.write), err.write = -1;

  RunOutput captured;
  struct Source {
    int fd;
    std::ostream* sink;
    std::string* capture;
  };
  Source sources[2] = {{out.read, req.out, &captured.out}, {err.read, req.err, &captured.err}};
  bool killed = false;
  int open = 2;
  char buf[16384];
  while (open > 0) {
    pollfd pfds[2];
    nfds_t n = 0;
    Source* polled[2];
    for (auto& s : sources) {
      if (s.fd < 0) continue;
      pfds[n] = {s.fd, POLLIN, 0};
      polled[n++] = &s;
    }
    // Wake up now and then to notice a cancelled context.
    const int ready = ::poll(pfds, n, 50);
    if (ctx.Done()) {
      ::kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (ready < 0 && errno != EINTR) {
      const int pollErr = errno;
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      return Fail(ErrnoError(pollErr));
    }
    for (nfds_t i = 0; i < n && ready > 0; ++i) {
      if ((pfds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t got = ::read(polled[i]->fd, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        polled[i]->fd = -1;
        --open;
        continue;
      }
      if (polled[i]->sink != nullptr) {
        polled[i]->sink->write(buf, got);
        polled[i]->sink->flush();
      } else {
        polled[i]->capture->append(buf, static_cast<std::size_t>(got));
      }
    }
  }

  int status = 0;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, killed ? 0 : WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return Fail(ErrnoError(errno));
    if (done == 0) {
      // Output is closed but the program still runs.
      if (ctx.WaitFor(pause)) {
        ::kill(pid, SIGKILL);
        killed = true;
      }
      pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
  }
  if (killed) return Fail(*ctx.Err());
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return Fail("exit status " + std::to_string(WEXITSTATUS(status)));
  if (WIFSIGNALED(status)) return Fail("signal: " + signalName(WTERMSIG(status)));
  return captured;
}

}  // namespace ovmcp::sys
#endif
