// gateway-harness: the gateway as the serve command runs it, without credentials: the real
// route tables, registered against an API at the given base URL reached with the default
// transport (no token), served on standard input and output, with serve's choice of tools.
//
//   gateway-harness BASE_URL [--enable-writes] [--toolsets=a,b]... [--tools=X,Y]... [--parallel=N]
//                   [--max-result-tokens=N] [--rate-limit-wait=SECONDS]
#include <iostream>
#include <string>
#include <vector>

#include "build_config.hpp"
#include "mcpcore/register.hpp"
#include "mcpcore/toolsets/selection.hpp"
#include "platform/cli/list_flag.hpp"
#include "platform/mcp/stdio.hpp"

int main(int argc, char** argv) {
  using namespace ovmcp;
  // BASE_URL is required; exit status 2 marks a usage error, apart from status 1 for a failure
  // after startup.
  if (argc < 2) {
    std::cerr
        << "usage: gateway-harness BASE_URL [--enable-writes] [--toolsets=a,b]... [--tools=X,Y]... [--parallel=N] "
           "[--max-result-tokens=N] [--rate-limit-wait=SECONDS]\n";
    return 2;
  }
  const std::string base = argv[1];
  bool writes = false;
  std::vector<std::string> toolsets, tools;
  mcp::ServeOptions options;
  mcpcore::ResultBudget budget;
  std::shared_ptr<mcpcore::RateLimiter> limiter;
  // Arguments that match no option are ignored. Repeated --toolsets and --tools add to their
  // lists, and a later numeric option replaces an earlier one.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--enable-writes") {
      writes = true;
    } else if (arg.starts_with("--toolsets=")) {
      for (const auto name : cli::SplitList(std::string_view(arg).substr(arg.find('=') + 1)))
        toolsets.emplace_back(name);
    } else if (arg.starts_with("--tools=")) {
      for (const auto name : cli::SplitList(std::string_view(arg).substr(arg.find('=') + 1))) tools.emplace_back(name);
    } else if (arg.starts_with("--parallel=")) {
      // The substr offsets are the lengths of the matched prefixes: "--parallel=" has 11
      // characters, "--max-result-tokens=" 20 and "--rate-limit-wait=" 18.
      options.parallel = std::stoi(arg.substr(11));
    } else if (arg.starts_with("--max-result-tokens=")) {
      budget.tokens = std::stoul(arg.substr(20));
    } else if (arg.starts_with("--rate-limit-wait=")) {
      // The limiter is built only when its option is given; otherwise WithRateLimiter receives a
      // null pointer.
      limiter = std::make_shared<mcpcore::RateLimiter>(std::chrono::seconds(std::stoul(arg.substr(18))));
    }
  }
  const mcpcore::toolsets::Selection selection{toolsets, tools};
  // The selection is checked against the writes flag before any route is chosen or registered.
  if (auto ok = mcpcore::toolsets::CheckWrites(selection, writes); !ok) {
    std::cerr << "error: " << ok.error().message() << '\n';
    return 1;
  }

  // Every call, whatever its context, gets the default transport and the base URL with no token.
  const mcpcore::AuthProvider provider = [base](const Context&) -> Result<mcpcore::CallTarget> {
    return mcpcore::CallTarget{http::DefaultTransport(), base};
  };
  const auto routes = mcpcore::toolsets::SelectRoutes(selection, writes);

  auto server = mcpcore::NewServer(build::kVersion);
  // When their flags are absent, a default-constructed budget and the null limiter are passed as
  // registration options.
  auto result = mcpcore::Register(server.get(), provider, routes,
                                  {mcpcore::WithResultBudget(budget), mcpcore::WithRateLimiter(limiter)});
  // Serving starts only if registration succeeded, and a failure of either ends with exit status
  // 1.
  if (result) result = mcp::ServeStdio(*server, Context(), std::cin, std::cout, std::cerr, options);
  if (!result) {
    std::cerr << "error: " << result.error().message() << '\n';
    return 1;
  }
  return 0;
}
