/*
 * On Windows, walks a process snapshot to find this process's parent and, if its executable name
 * is explorer.exe in any letter case, prints a notice, pauses and exits with status 1; on other
 * platforms the check does nothing.
 */
#include "platform/cli/explorer.hpp"

#include <ostream>

#ifdef _WIN32
#include <windows.h>
// windows.h first: tlhelp32.h relies on its types.
#include <tlhelp32.h>
#include <wchar.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sys/os_handle.hpp"
#endif

namespace ovmcp::cli {

#ifdef _WIN32
namespace {

bool parentIsExplorer() {
  const sys::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.valid()) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);

  const DWORD self = GetCurrentProcessId();
  DWORD parent = 0;
  bool found = false;
  // The first pass only looks for this process's own entry to learn the parent's ID; the `!found`
  // condition stops it at that entry.
  for (BOOL ok = Process32FirstW(snapshot.get(), &entry); ok && !found; ok = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == self) {
      parent = entry.th32ParentProcessID;
      found = true;
    }
  }
  bool explorer = false;
  if (found) {
    // dwSize is set again before the second walk restarts enumeration from the first entry.
    entry.dwSize = sizeof(entry);
    for (BOOL ok = Process32FirstW(snapshot.get(), &entry); ok; ok = Process32NextW(snapshot.get(), &entry)) {
      if (entry.th32ProcessID == parent) {
        // If the parent ID has no entry in the snapshot, or this process was never found, the
        // result stays false and the program carries on.
        explorer = _wcsicmp(entry.szExeFile, L"explorer.exe") == 0;
        break;
      }
    }
  }
  return explorer;
}

}  // namespace

void ExitIfStartedFromExplorer(std::ostream& err) {
  if (!parentIsExplorer()) return;
  err << "This is a command line tool.\n\nYou need to open cmd.exe and run it from there.\n";
  err.flush();
  // The pause gives the user time to read the notice before the console window closes.
  std::this_thread::sleep_for(std::chrono::seconds(5));
  std::exit(1);
}
#else
void ExitIfStartedFromExplorer(std::ostream&) {}
#endif

}  // namespace ovmcp::cli
