/*
 * Chooses the program path Claude Desktop is told to start. Outside Windows, or when the request's
 * command is not this program's own executable path, the command is used unchanged. Otherwise
 * withoutSpaces swaps a path with spaces for its 8.3 short form and reports the swap, or its
 * failure, on the request's error stream. desktopStartRisk returns a warning text, which is empty
 * when the command holds no space or the system is not Windows.
 */
#include "install/desktop_command.hpp"

#include <ostream>

#include "platform/sys/env.hpp"
#include "platform/sys/short_path.hpp"

namespace ovmcp::install {

std::string desktopCommand(const installConfig& cfg) {
  if (sys::OSName() != "windows") return cfg.command;
  const auto own = sys::Executable();
  if (!own || *own != cfg.command) return cfg.command;
  return withoutSpaces(cfg.command, errStream(cfg));
}

std::string withoutSpaces(const std::string& path, std::ostream& err) {
  if (path.find(' ') == std::string::npos) return path;
  constexpr const char* kWhy = "Claude Desktop may start it through cmd.exe, which splits a path at its spaces";
  // The short form is used only if it has no space itself; otherwise the original path is kept
  // with a warning.
  if (auto shortPath = sys::ShortPath(path); shortPath && shortPath->find(' ') == std::string::npos) {
    err << "note: registering " << *shortPath << ", the short form of " << path << ": " << kWhy << "\n";
    return *shortPath;
  }
  err << "warning: " << path << " has no short (8.3) form: " << kWhy << "; move ov-mcp to a folder without spaces\n";
  return path;
}

std::string desktopStartRisk(std::string_view os, std::string_view command) {
  if (os != "windows" || command.find(' ') == std::string_view::npos) return {};
  return "Claude Desktop on Windows may start the command through cmd.exe /C, which cuts its path at the first "
         "space (\"'C:\\Program' is not recognized\")";
}

}  // namespace ovmcp::install
