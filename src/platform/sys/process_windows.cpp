#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <vector>

#include "platform/sys/env.hpp"
#include "platform/sys/os_error.hpp"
#include "platform/sys/path.hpp"
#include "platform/sys/process.hpp"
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
  std::string exts = Getenv("PATHEXT");
  if (exts.empty()) exts = ".com;.exe;.bat;.cmd";
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= exts.size()) {
    std::size_t end = exts.find(';', start);
    if (end == std::string::npos) end = exts.size();
    std::string e = text::ToLower(exts.substr(start, end - start));
    start = end + 1;
    if (e.empty()) continue;
    if (e[0] != '.') e.insert(e.begin(), '.');
    out.push_back(std::move(e));
  }
  return out;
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

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  void reset(HANDLE h = nullptr) {
    if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = h;
  }
  HANDLE get() const { return h_; }
  HANDLE* put() { return &h_; }

 private:
  HANDLE h_ = nullptr;
};

}  // namespace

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
  const std::string dirs = Getenv("PATH");
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(';', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    start = end + 1;
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
    if (dir.empty()) continue;
    std::string found = findExecutable(path::Join({dir, file}), exts);
    if (found.empty()) continue;
    if (!path::IsAbs(found)) {
      auto abs = path::Abs(found);
      if (!abs) return Fail(abs.error());
      found = *abs;
    }
    return found;
  }
  return notFound();
}

Result<RunOutput> Run(const RunRequest& req, const Context& ctx) {
  if (auto err = ctx.Err()) return Fail(*err);

  std::wstring line;
  std::wstring application;
  if (isBatchFile(req.path)) {
    auto batch = batchCommandLine(req);
    if (!batch) return Fail(batch.error());
    line = *batch;
    wchar_t systemDir[MAX_PATH];
    const UINT n = GetSystemDirectoryW(systemDir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return Fail(WindowsError(GetLastError()));
    application = std::wstring(systemDir, n) + L"\\cmd.exe";
  } else {
    application = Widen(req.path);
    appendArgument(line, application);
    for (const auto& a : req.args) {
      line += L' ';
      appendArgument(line, Widen(a));
    }
  }

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle nul(
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
  if (nul.get() == INVALID_HANDLE_VALUE) return Fail(WindowsError(GetLastError()));
  Handle outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(outRead.put(), outWrite.put(), &inherit, 0) ||
      !CreatePipe(errRead.put(), errWrite.put(), &inherit, 0)) {
    return Fail(WindowsError(GetLastError()));
  }
  SetHandleInformation(outRead.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead.get(), HANDLE_FLAG_INHERIT, 0);

  // Only these three handles reach the child, even while other threads start programs too.
  HANDLE inherited[3] = {nul.get(), outWrite.get(), errWrite.get()};
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attrBuf(size);
  auto* attrs = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attrBuf.data());
  if (!InitializeProcThreadAttributeList(attrs, 1, 0, &size)) return Fail(WindowsError(GetLastError()));
  UpdateProcThreadAttribute(attrs, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr, nullptr);

  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = nul.get();
  si.StartupInfo.hStdOutput = outWrite.get();
  si.StartupInfo.hStdError = errWrite.get();
  si.lpAttributeList = attrs;
  PROCESS_INFORMATION pi{};
  const BOOL started =
      CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                     EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &si.StartupInfo, &pi);
  const DWORD startError = GetLastError();
  DeleteProcThreadAttributeList(attrs);
  if (!started) return Fail(Error::Wrap("fork/exec " + req.path + ": ", WindowsError(startError)));
  Handle process(pi.hProcess);
  CloseHandle(pi.hThread);
  outWrite.reset();
  errWrite.reset();
  nul.reset();

  RunOutput captured;
  struct Source {
    HANDLE pipe;
    std::ostream* sink;
    std::string* capture;
    bool open = true;
  };
  Source sources[2] = {{outRead.get(), req.out, &captured.out}, {errRead.get(), req.err, &captured.err}};
  // Anonymous pipes cannot be waited on, so both are drained by peeking, one thread, with
  // short sleeps; a pipe whose writers have all gone reports a broken pipe once empty.
  auto drain = [](Source& s) {
    char buf[16384];
    for (;;) {
      DWORD avail = 0;
      if (!PeekNamedPipe(s.pipe, nullptr, 0, nullptr, &avail, nullptr)) {
        s.open = false;
        return;
      }
      if (avail == 0) return;
      DWORD n = 0;
      if (!ReadFile(s.pipe, buf, std::min<DWORD>(avail, sizeof buf), &n, nullptr) || n == 0) {
        s.open = false;
        return;
      }
      if (s.sink != nullptr) {
        s.sink->write(buf, n);
        s.sink->flush();
      } else {
        s.capture->append(buf, n);
      }
    }
  };
  bool killed = false;
  while (sources[0].open || sources[1].open) {
    for (auto& s : sources) {
      if (s.open) drain(s);
    }
    if (ctx.Done()) {
      killed = true;
      break;
    }
    if (sources[0].open || sources[1].open) Sleep(5);
  }
  while (!killed && WaitForSingleObject(process.get(), 50) == WAIT_TIMEOUT) killed = ctx.Done();
  if (killed) {
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), INFINITE);
  }
  if (killed) return Fail(*ctx.Err());
  DWORD code = 0;
  if (!GetExitCodeProcess(process.get(), &code)) return Fail(WindowsError(GetLastError()));
  if (code != 0) return Fail("exit status " + std::to_string(code));
  return captured;
}

}  // namespace ovmcp::sys
#endif
