#pragma once
// Fake external programs for tests: copies of the fake-tool program (fake_tool_main.cpp) with
// a script beside each.
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <string>
#include <vector>

#include "support/scoped.hpp"

namespace ovmcp::testsupport {

struct FakeTool {
  std::string record{};  // path prefix for <prefix>.argv and <prefix>.stdin; nothing recorded when empty
  std::string out{};     // written to standard output
  std::string err{};     // written to standard error
  int sleepMs = 0;       // then waits this long
  int exit = 0;
};

#ifdef _WIN32
inline constexpr const char* kExeSuffix = ".exe";
#else
inline constexpr const char* kExeSuffix = "";
#endif

// Puts the program `name` (name.exe on Windows) into `dir`; returns its path.
inline std::string installFakeTool(const std::string& dir, const std::string& name, const FakeTool& how) {
  const fs::path exe = fs::path(dir) / (name + kExeSuffix);
  fs::create_directories(dir);
  fs::copy_file(OVMCP_FAKE_TOOL, exe, fs::copy_options::overwrite_existing);
  std::ofstream script(fs::path(dir) / (name + ".fake"), std::ios::binary);
  if (!how.record.empty()) script << "record " << std::quoted(how.record) << "\n";
  script << "stdout " << std::quoted(how.out) << "\nstderr " << std::quoted(how.err) << "\n";
  script << "sleep " << how.sleepMs << "\nexit " << how.exit << "\n";
  return exe.string();
}

#ifdef _WIN32
// Puts the batch file `name`.cmd into `dir`, which passes its arguments to a fake tool as
// cmd.exe parses them (the way npm installs agent CLIs on Windows); returns its path.
inline std::string installFakeBatch(const std::string& dir, const std::string& name, const FakeTool& how) {
  const std::string exe = installFakeTool(dir, name + "-program", how);
  const std::string cmd = (fs::path(dir) / (name + ".cmd")).string();
  std::ofstream(cmd, std::ios::binary) << "@\"" << exe << "\" %*\r\n";
  return cmd;
}
#endif

// The arguments a fake tool was run with, from its record.
inline std::vector<std::string> recordedArgs(const std::string& prefix) {
  const std::string raw = readFile(prefix + ".argv");
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t end; (end = raw.find('\0', start)) != std::string::npos; start = end + 1) {
    args.push_back(raw.substr(start, end - start));
  }
  return args;
}

}  // namespace ovmcp::testsupport
