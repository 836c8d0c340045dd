#include <iostream>
#include <string>
#include <vector>

#include "commands/commands.hpp"
#include "platform/sys/arguments.hpp"

int main(int argc, char** argv) {
  using namespace ovmcp;
  const std::vector<std::string> args = sys::ProgramArguments(argc, argv);
  const auto result = cli::Execute(commands::rootCmd(), args, {std::cin, std::cout, std::cerr}, Context());
  std::cout.flush();
  if (!result) {
    std::cerr << "error: " << result.error().message() << '\n';
    return 1;
  }
  return 0;
}
