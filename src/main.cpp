#include <iostream>
#include <string>
#include <vector>

#include "commands/commands.hpp"

int main(int argc, char** argv) {
  using namespace ovmcp;
  std::vector<std::string> args(argv + 1, argv + argc);
  const auto result = cli::Execute(commands::rootCmd(), args, {std::cin, std::cout, std::cerr}, Context());
  std::cout.flush();
  if (!result) {
    std::cerr << "error: " << result.error().message() << '\n';
    return 1;
  }
  return 0;
}
