// fake-tool: a stand-in for the programs that ov-mcp runs (kv, claude, codex, droid), the same
// on every system. Copies of it are placed on a test's PATH under the tool's name; each copy
// reads what to do from the file beside it named like it with ".fake" in place of any
// extension (written by installFakeTool in fake_tool.hpp), one verb and one std::quoted value
// a line:
//   record "<path prefix>"     write the arguments to <prefix>.argv (each ended by NUL), all
//                              of standard input to <prefix>.stdin and the working directory
//                              to <prefix>.cwd
//   stdout "<text>" / stderr "<text>"
//   sleep <milliseconds>
//   exit <status>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "platform/sys/arguments.hpp"
#include "platform/sys/env.hpp"
#include "platform/sys/standard_streams.hpp"

int main(int argc, char** argv) {
  using namespace ovmcp;
  sys::SetUpStandardStreams();  // binary standard streams on Windows
  const auto self = sys::Executable();
  if (!self) {
    std::cerr << "fake-tool: " << self.error().message() << "\n";
    return 125;
  }
  std::ifstream script(std::filesystem::path(*self).replace_extension(".fake"), std::ios::binary);
  if (!script) {
    std::cerr << "fake-tool: no .fake file beside " << *self << "\n";
    return 125;
  }
  int status = 0;
  for (std::string verb, value; script >> verb >> std::quoted(value);) {
    if (verb == "record") {
      std::ofstream args(value + ".argv", std::ios::binary);
      for (const auto& a : sys::ProgramArguments(argc, argv)) args << a << '\0';
      std::ofstream(value + ".stdin", std::ios::binary)
          << std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
      std::ofstream(value + ".cwd", std::ios::binary) << std::filesystem::current_path().string();
    } else if (verb == "stdout") {
      std::cout << value << std::flush;
    } else if (verb == "stderr") {
      std::cerr << value << std::flush;
    } else if (verb == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(value)));
    } else if (verb == "exit") {
      status = std::stoi(value);
    }
  }
  return status;
}
