#include <iostream>
#include <string>
#include <vector>

#include "commands/commands.hpp"
#include "platform/sys/arguments.hpp"
#include "platform/sys/standard_streams.hpp"
#include "platform/text/quote.hpp"

int main(int argc, char** argv) {
  using namespace ovmcp;
  sys::SetUpStandardStreams();
  const std::vector<std::string> args = sys::ProgramArguments(argc, argv);
  const auto result = cli::Execute(commands::rootCmd(), args, {std::cin, std::cout, std::cerr}, Context());
  std::cout.flush();
  if (!result) {
    // Errors can carry a server's text: nothing in it may steer the terminal.
    std::cerr << "error: " << Visible(result.error().message()) << '\n';
    return 1;
  }
  return 0;
}
