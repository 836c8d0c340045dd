#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/sys/child.hpp"
#include "platform/sys/env.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/path.hpp"
#include "platform/sys/wide.hpp"
#include "platform/text/chars.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::sys {
namespace {

bool isFile(const std::string& p) {
  const DWORD attrs = GetFileAttributesW(Widen(p).c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::vector<std::string> pathExtensions() {
  std::string list = Getenv("PATHEXT");
  if (list.empty()) list = ".com;.exe;.bat;.cmd";
  std::vector<std::string> exts = child::SplitList(text::ToLower(list), ';');
  for (auto& e : exts) {
    if (e[0] != '.') e.insert(e.begin(), '.');
  }
  return exts;
}

// The file itself when it already ends in one of the extensions, else the first name with an
// extension appended that exists.
std::string findExecutable(const std::string& file, const std::vector<std::string>& exts) {
  const std::string low = text::ToLower(file);
  for (const auto& e : exts) {
    if (low.size() > e.size() && low.ends_with(e) && isFile(file)) return file;
  }
  for (const auto& e : exts) {
    if (isFile(file + e)) return file + e;
  }
  return {};
}

// One argument quoted for CommandLineToArgvW and the C runtime's parser.
void appendArgument(std::wstring& line, const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < arg.size() && arg[i] == L'\\') ++i, ++backslashes;
    if (i == arg.size()) {
      line.append(backslashes * 2, L'\\');
      break;
    }
    if (arg[i] == L'"') {
      line.append(backslashes * 2 + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    line += arg[i];
  }
  line += L'"';
}

bool isBatchFile(const std::string& p) {
  const std::string low = text::ToLower(p);
  return low.ends_with(".bat") || low.ends_with(".cmd");
}

// cmd.exe parses a batch file's command line with rules of its own; arguments that it could
// turn into commands or variable expansions are refused rather than guessed at.
Result<std::wstring> batchCommandLine(const RunRequest& req) {
  std::wstring inner = L"\"" + Widen(req.path) + L"\"";
  for (const auto& a : req.args) {
    if (a.find_first_of("\"%!\r\n") != std::string::npos || a.find('\0') != std::string::npos) {
      return Fail("argument " + Quote(a) + " cannot be passed safely to a batch file");
    }
    inner += L' ';
    if (!a.empty() && a.find_first_of(" \t&|<>^(),;=") == std::string::npos) {
      inner += Widen(a);
    } else {
      inner += L"\"" + Widen(a) + L"\"";
    }
  }
  return L"cmd.exe /d /e:on /v:off /s /c \"" + inner + L"\"";
}

Result<std::wstring> systemDir() {
  wchar_t dir[MAX_PATH];
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return Fail(WindowsError(GetLastError()));
  return std::wstring(dir, n);
}

}  // namespace

std::string NeutralDir() {
  auto dir = systemDir();
  return dir ? Narrow(*dir) : "C:\\";
}

Result<std::string> LookPath(std::string_view name) {
  const std::string file(name);
  const auto notFound = [&] { return Fail("exec: " + Quote(file) + ": executable file not found in %PATH%"); };
  if (file.empty()) return notFound();
  const auto exts = pathExtensions();
  if (file.find_first_of(":\\/") != std::string::npos) {
    std::string found = findExecutable(file, exts);
    if (found.empty()) return notFound();
    return found;
  }
  // Unlike cmd.exe, never look in the current directory unless PATH names it.
  for (std::string dir : child::SplitList(Getenv("PATH"), ';')) {
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
    if (dir.empty()) continue;
    const std::string found = findExecutable(path::Join({dir, file}), exts);
    if (!found.empty()) return child::Pinned(found);
  }
  return notFound();
}

namespace child {
namespace {

// The program that CreateProcessW starts and its command line: cmd.exe for a batch file.
struct Command {
  std::wstring application;
  std::wstring line;
};

Result<Command> command(const RunRequest& req) {
  Command c;
  if (!isBatchFile(req.path)) {
    c.application = Widen(req.path);
    appendArgument(c.line, c.application);
    for (const auto& a : req.args) {
      c.line += L' ';
      appendArgument(c.line, Widen(a));
    }
    return c;
  }
  auto batch = batchCommandLine(req);
  if (!batch) return Fail(batch.error());
  c.line = std::move(*batch);
  auto dir = systemDir();
  if (!dir) return Fail(dir.error());
  c.application = *dir + L"\\cmd.exe";
  return c;
}

// Passes on what the pipe holds now, without waiting. False once the pipe has ended: a pipe
// whose writers have all gone reports a broken pipe once empty.
bool drain(Handle& pipe, const Output& output) {
  char buf[16384];
  for (;;) {
    DWORD avail = 0;
    if (!PeekNamedPipe(pipe.get(), nullptr, 0, nullptr, &avail, nullptr)) return false;
    if (avail == 0) return true;
    DWORD n = 0;
    if (!ReadFile(pipe.get(), buf, std::min<DWORD>(avail, sizeof buf), &n, nullptr) || n == 0) return false;
    output.Deliver(std::string_view(buf, n));
  }
}

// A job that ends every process in it when it is ended or its last handle is closed.
Result<Handle> containingJob() {
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (!job.valid()) return Fail(WindowsError(GetLastError()));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    return Fail(WindowsError(GetLastError()));
  }
  return job;
}

}  // namespace

Result<Child> Spawn(const RunRequest& req) {
  auto cmd = command(req);
  if (!cmd) return Fail(cmd.error());

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle nul(
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
  if (!nul.valid()) return Fail(WindowsError(GetLastError()));
  Child child;
  Handle outWrite, errWrite;
  if (!CreatePipe(child.out.put(), outWrite.put(), &inherit, 0) ||
      !CreatePipe(child.err.put(), errWrite.put(), &inherit, 0)) {
    return Fail(WindowsError(GetLastError()));
  }
  // Our read ends stay ours: a child holding one would keep the pipe open after the program ends.
  if (!SetHandleInformation(child.out.get(), HANDLE_FLAG_INHERIT, 0) ||
      !SetHandleInformation(child.err.get(), HANDLE_FLAG_INHERIT, 0)) {
    return Fail(WindowsError(GetLastError()));
  }

  // Only these three handles reach the child, even while other threads start programs too.
  HANDLE inherited[3] = {nul.get(), outWrite.get(), errWrite.get()};
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attrBuf(size);
  auto* attrs = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attrBuf.data());
  if (!InitializeProcThreadAttributeList(attrs, 1, 0, &size)) return Fail(WindowsError(GetLastError()));
  if (!UpdateProcThreadAttribute(attrs, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr,
                                 nullptr)) {
    // Without the list the child would inherit every inheritable handle of this process.
    const DWORD err = GetLastError();
    DeleteProcThreadAttributeList(attrs);
    return Fail(WindowsError(err));
  }

  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = nul.get();
  si.StartupInfo.hStdOutput = outWrite.get();
  si.StartupInfo.hStdError = errWrite.get();
  si.lpAttributeList = attrs;
  if (req.contained) {
    auto job = containingJob();
    if (!job) return Wrap("fork/exec " + req.path + ": ", job.error());
    child.job = std::move(*job);
  }
  const std::wstring dir = Widen(req.dir);
  PROCESS_INFORMATION pi{};
  // A contained program starts suspended, so that it runs nothing before it is in its job.
  const DWORD flags =
      EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT | (req.contained ? CREATE_SUSPENDED : 0);
  const BOOL started = CreateProcessW(cmd->application.c_str(), cmd->line.data(), nullptr, nullptr, TRUE, flags,
                                      nullptr, dir.empty() ? nullptr : dir.c_str(), &si.StartupInfo, &pi);
  const DWORD startError = GetLastError();
  DeleteProcThreadAttributeList(attrs);
  if (!started) return Wrap("fork/exec " + req.path + ": ", WindowsError(startError));
  child.process.reset(pi.hProcess);
  const Handle thread(pi.hThread);
  if (req.contained) {
    if (!AssignProcessToJobObject(child.job.get(), child.process.get()) ||
        ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
      const DWORD err = GetLastError();
      TerminateProcess(child.process.get(), 1);
      return Wrap("fork/exec " + req.path + ": ", WindowsError(err));
    }
  }
  return child;
}

Result<void> Pump(Child& child, std::span<const Output, 2> outputs, const Context& ctx) {
  // Anonymous pipes cannot be waited on, so both are drained by peeking, one thread, with
  // short sleeps.
  Handle* streams[2] = {&child.out, &child.err};
  for (;;) {
    for (std::size_t i = 0; i < 2; ++i) {
      if (streams[i]->valid() && !drain(*streams[i], outputs[i])) streams[i]->reset();
    }
    if (ctx.Done()) {
      Kill(child);
      return {};
    }
    if (!streams[0]->valid() && !streams[1]->valid()) return {};
    Sleep(5);
  }
}

Result<void> Reap(Child& child, const Context& ctx) {
  while (!child.killed && WaitForSingleObject(child.process.get(), 50) == WAIT_TIMEOUT) {
    if (ctx.Done()) Kill(child);
  }
  if (child.killed) WaitForSingleObject(child.process.get(), INFINITE);
  if (child.job.valid()) TerminateJobObject(child.job.get(), 1);
  DWORD code = 0;
  if (!GetExitCodeProcess(child.process.get(), &code)) return Fail(WindowsError(GetLastError()));
  if (code != 0) return Fail("exit status " + std::to_string(code), kExitStatus);
  return {};
}

void Kill(Child& child) {
  if (child.job.valid()) {
    TerminateJobObject(child.job.get(), 1);
  } else {
    TerminateProcess(child.process.get(), 1);
  }
  child.killed = true;
}

}  // namespace child
}  // namespace ovmcp::sys
#endif
