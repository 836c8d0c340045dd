#pragma once
// A child process with pipes on its standard input and output (standard error is inherited),
// for the benchmarks.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

class Child {
 public:
  explicit Child(const std::vector<std::string>& argv) {
    int in[2], out[2];
    // Close-on-exec, so that no later child holds this one's input open.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) std::perror("pipe2");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &fa, nullptr, args.data(), environ) != 0) std::perror("posix_spawn");
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Child() { Finish(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Writes the text as it is (lines carry their own "\n").
  void Write(std::string_view data) {
    while (!data.empty()) {
      const ssize_t n = write(in_, data.data(), data.size());
      if (n <= 0) return;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  void Send(std::string_view line) {
    Write(line);
    Write("\n");
  }

  // The next line of output without its "\n", valid until the next call; empty at the end.
  std::string_view Receive() {
    buf_.erase(0, consumed_);
    consumed_ = 0;
    std::size_t scanned = 0;
    for (;;) {
      if (const void* nl = std::memchr(buf_.data() + scanned, '\n', buf_.size() - scanned)) {
        consumed_ = static_cast<std::size_t>(static_cast<const char*>(nl) - buf_.data()) + 1;
        return std::string_view(buf_.data(), consumed_ - 1);
      }
      scanned = buf_.size();
      const std::size_t old = buf_.size();
      buf_.resize(old + (1 << 16));
      const ssize_t n = read(out_, buf_.data() + old, 1 << 16);
      buf_.resize(old + (n > 0 ? static_cast<std::size_t>(n) : 0));
      if (n <= 0) return {};
    }
  }

  // Resident memory of the child, now and at its peak, in KiB: the kernel's figures from /proc.
  // (wait4's peak would not do: it also counts this process, whose memory the child shares
  // until its exec.)
  long ResidentKiB() const { return statusField("VmRSS:"); }
  long PeakResidentKiB() const { return statusField("VmHWM:"); }
  // The part that is the child's own (heap, stacks), not pages of shared libraries.
  long AnonResidentKiB() const { return statusField("RssAnon:"); }

  // CPU time the child's threads have spent so far, in microseconds (the scheduler's own
  // nanosecond count, not the tick-based figures of /proc/PID/stat).
  double CpuMicros() const {
    double ns = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task", ec)) {
      std::ifstream schedstat(task.path() / "schedstat");
      double onCpu = 0;
      if (schedstat >> onCpu) ns += onCpu;
    }
    return ns / 1000;
  }

  // Closes the child's input, drains its output and waits for it: its exit status, or -1.
  int Finish() {
    if (pid_ <= 0) return -1;
    close(in_);
    while (!Receive().empty()) {
    }
    close(out_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  long statusField(const std::string& name) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string key;
    long kib = 0;
    while (status >> key) {
      if (key == name) status >> kib;
    }
    return kib;
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buf_;
  std::size_t consumed_ = 0;
};
