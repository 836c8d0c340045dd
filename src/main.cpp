#include <iostream>
#include <string>
#include <vector>

#include "commands/bundle_manifest.hpp"
#include "commands/commands.hpp"
#include "platform/sys/arguments.hpp"
#include "platform/sys/standard_streams.hpp"
#include "platform/text/quote.hpp"

int main(int argc, char** argv) {
  using namespace ovmcp;
  sys::SetUpStandardStreams();
  const std::vector<std::string> args = sys::ProgramArguments(argc, argv);
  // Hidden, as __man is: the build writes the Claude Desktop bundle's manifest.json with it.
  if (args.size() == 1 && args[0] == commands::kBundleManifestCommand) {
    std::cout << json::Encode(commands::BundleManifest(), {"  "}).value() << '\n';
    return 0;
  }
  const auto result = cli::Execute(commands::rootCmd(), args, {std::cin, std::cout, std::cerr}, Context());
  std::cout.flush();
  if (!result) {
    // Errors can carry a server's text: nothing in it may steer the terminal.
    std::cerr << "error: " << Visible(result.error().message()) << '\n';
    return 1;
  }
  return 0;
}
