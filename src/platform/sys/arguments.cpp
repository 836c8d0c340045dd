/*
 * Returns the arguments after the program name. On Windows they come from the wide command line
 * converted by Narrow, falling back to argv when CommandLineToArgvW fails.
 */
#include "platform/sys/arguments.hpp"

#ifdef _WIN32
#include "platform/sys/wide.hpp"  // windows.h first

#include <shellapi.h>
#endif

namespace ovmcp::sys {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
#ifdef _WIN32
  int n = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n); wide != nullptr) {
    std::vector<std::string> out;
    for (int i = 1; i < n; ++i) out.push_back(Narrow(wide[i]));
    LocalFree(wide);
    return out;
  }
#endif
  // With argc zero, the list is empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace ovmcp::sys
