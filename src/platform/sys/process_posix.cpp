#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/sys/child.hpp"
#include "platform/sys/env.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/pipe.hpp"
#include "platform/text/chars.hpp"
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
  return text::LowerFirst(text != nullptr ? text : "signal " + std::to_string(sig));
}

// Held while a pipe is made and while a program is started, so that no child started by
// another thread inherits a pipe end before it is marked close-on-exec (macOS marks it after
// making it).
std::mutex spawnLock;

// A pipe whose two ends are closed in every program started later.
Result<void> makePipe(Fd& read, Fd& write) {
  int fds[2];
  if (auto ok = OpenPipe(fds); !ok) return Fail(ok.error());
  read.reset(fds[0]);
  write.reset(fds[1]);
  return {};
}

// Standard input from /dev/null, the outputs into the pipes, the working directory and process
// group asked for, and no blocked signals or handlers carried over from this process's own
// signal handling. Every step's result is checked; the error names the step that failed.
Result<void> prepare(posix_spawn_file_actions_t* actions, posix_spawnattr_t* attr, int out, int err,
                     const RunRequest& req) {
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, sig);
  const char* step = nullptr;
  int rc = 0;
  const auto failed = [&](const char* name, int result) {
    step = name;
    rc = result;
    return result != 0;
  };
  if (failed("posix_spawn_file_actions_addopen",
             ::posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0)) ||
      failed("posix_spawn_file_actions_adddup2", ::posix_spawn_file_actions_adddup2(actions, out, 1)) ||
      failed("posix_spawn_file_actions_adddup2", ::posix_spawn_file_actions_adddup2(actions, err, 2)) ||
      (!req.dir.empty() && failed("posix_spawn_file_actions_addchdir_np",
                                  ::posix_spawn_file_actions_addchdir_np(actions, req.dir.c_str()))) ||
      failed("posix_spawnattr_setsigmask", ::posix_spawnattr_setsigmask(attr, &none)) ||
      failed("posix_spawnattr_setsigdefault", ::posix_spawnattr_setsigdefault(attr, &defaults)) ||
      failed("posix_spawnattr_setpgroup", ::posix_spawnattr_setpgroup(attr, 0)) ||
      failed("posix_spawnattr_setflags",
             ::posix_spawnattr_setflags(attr, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                                 (req.contained ? POSIX_SPAWN_SETPGROUP : 0))))) {
    return Wrap(std::string(step) + ": ", ErrnoError(rc));
  }
  return {};
}

}  // namespace

std::string NeutralDir() { return "/"; }

Result<std::string> LookPath(std::string_view name) {
  const std::string file(name);
  const auto notFound = [&] { return Fail("exec: " + Quote(file) + ": executable file not found in $PATH"); };
  if (file.empty()) return notFound();
  if (file.find('/') != std::string::npos) {
    if (isExecutableFile(file)) return file;
    return notFound();
  }
  // An empty entry traditionally means the current directory; only an explicit one counts.
  for (const auto& dir : child::SplitList(Getenv("PATH"), ':')) {
    const std::string candidate = dir + "/" + file;
    if (isExecutableFile(candidate)) return child::Pinned(candidate);
  }
  return notFound();
}

namespace child {
namespace {

// The program, or its whole group.
void end(const Child& child) { ::kill(child.group ? -child.pid : child.pid, SIGKILL); }

}  // namespace

Result<Child> Spawn(const RunRequest& req) {
  const std::string failure = "fork/exec " + req.path + ": ";
  posix_spawn_file_actions_t actions;
  if (const int rc = ::posix_spawn_file_actions_init(&actions); rc != 0) {
    return Wrap(failure + "posix_spawn_file_actions_init: ", ErrnoError(rc));
  }
  const std::unique_ptr<posix_spawn_file_actions_t, int (*)(posix_spawn_file_actions_t*)> actionsOwner(
      &actions, ::posix_spawn_file_actions_destroy);
  posix_spawnattr_t attr;
  if (const int rc = ::posix_spawnattr_init(&attr); rc != 0) {
    return Wrap(failure + "posix_spawnattr_init: ", ErrnoError(rc));
  }
  const std::unique_ptr<posix_spawnattr_t, int (*)(posix_spawnattr_t*)> attrOwner(&attr, ::posix_spawnattr_destroy);

  std::vector<char*> argv;
  argv.reserve(req.args.size() + 2);
  argv.push_back(const_cast<char*>(req.path.c_str()));
  for (const auto& a : req.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  Child child;
  Fd outWrite, errWrite;
  const std::lock_guard lock(spawnLock);
  if (auto made = makePipe(child.out, outWrite); !made) return Fail(made.error());
  if (auto made = makePipe(child.err, errWrite); !made) return Fail(made.error());
  if (auto prepared = prepare(&actions, &attr, outWrite.get(), errWrite.get(), req); !prepared) {
    return Wrap(failure, prepared.error());
  }
  const int spawned = ::posix_spawn(&child.pid, req.path.c_str(), &actions, &attr, argv.data(), environ);
  if (spawned != 0) return Wrap(failure, ErrnoError(spawned));
  child.group = req.contained;
  return child;
}

Result<void> Pump(Child& child, std::span<const Output, 2> outputs, const Context& ctx) {
  Fd* streams[2] = {&child.out, &child.err};
  char buf[16384];
  const WakePipe ended;
  const Context::Watch watch = ctx.OnDone([&ended] { ended.Signal(); });
  while (streams[0]->valid() || streams[1]->valid()) {
    pollfd pfds[3];
    std::size_t polled[2];
    nfds_t n = 0;
    for (std::size_t i = 0; i < 2; ++i) {
      if (!streams[i]->valid()) continue;
      pfds[n] = {streams[i]->get(), POLLIN, 0};
      polled[n++] = i;
    }
    pfds[n] = {ended.r.get(), POLLIN, 0};
    const int ready = ::poll(pfds, n + 1, -1);
    if (ctx.Done()) {
      Kill(child);
      return {};
    }
    if (ready < 0 && errno != EINTR) {
      const int pollErr = errno;
      Kill(child);
      return Fail(ErrnoError(pollErr));
    }
    for (nfds_t k = 0; k < n && ready > 0; ++k) {
      if ((pfds[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      Fd& stream = *streams[polled[k]];
      const ssize_t got = ::read(stream.get(), buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        stream.reset();
        continue;
      }
      outputs[polled[k]].Deliver(std::string_view(buf, static_cast<std::size_t>(got)));
    }
  }
  return {};
}

Result<void> Reap(Child& child, const Context& ctx) {
  if (!child.killed) {
    // Waits for the end without reaping it, so that the pid the wake kills is still this
    // program's until the watch is stopped.
    std::atomic<bool> stopped{false};
    Context::Watch watch = ctx.OnDone([&stopped, &child] {
      stopped = true;
      end(child);
    });
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOWAIT) < 0) {
      if (errno != EINTR) return Fail(ErrnoError(errno));
    }
    watch.Stop();
    child.killed = stopped;
  }
  // What the program left in its group ends while the unreaped program still holds the
  // group's number, so that no other group can have taken it.
  if (child.group) ::kill(-child.pid, SIGKILL);
  int status = 0;
  while (::waitpid(child.pid, &status, 0) < 0) {
    if (errno != EINTR) return Fail(ErrnoError(errno));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    return Fail("exit status " + std::to_string(WEXITSTATUS(status)), kExitStatus);
  }
  if (WIFSIGNALED(status)) return Fail("signal: " + signalName(WTERMSIG(status)));
  return {};
}

void Kill(Child& child) {
  end(child);
  child.killed = true;
}

}  // namespace child
}  // namespace ovmcp::sys
#endif
