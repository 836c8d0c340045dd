// gateway-harness: the gateway as the serve command runs it, without credentials: the real
// route tables, registered against an API at the given base URL reached with the default
// transport (no token), served on standard input and output.
//
//   gateway-harness BASE_URL [--enable-writes] [--parallel=N]
#include <iostream>
#include <string>
#include <vector>

#include "build_config.hpp"
#include "mcpcore/register.hpp"
#include "mcpcore/tools/read_routes.hpp"
#include "mcpcore/writeroutes/write_routes.hpp"
#include "platform/mcp/stdio.hpp"

int main(int argc, char** argv) {
  using namespace ovmcp;
  if (argc < 2) {
    std::cerr << "usage: gateway-harness BASE_URL [--enable-writes] [--parallel=N]\n";
    return 2;
  }
  const std::string base = argv[1];
  bool writes = false;
  mcp::ServeOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--enable-writes") writes = true;
    if (arg.starts_with("--parallel=")) options.parallel = std::stoi(arg.substr(11));
  }

  const mcpcore::AuthProvider provider = [base](const Context&) -> Result<mcpcore::CallTarget> {
    return mcpcore::CallTarget{http::DefaultTransport(), base};
  };
  std::vector<mcpcore::Route> routes = mcpcore::tools::ReadRoutes();
  if (writes) {
    const auto& more = mcpcore::writeroutes::WriteRoutes();
    routes.insert(routes.end(), more.begin(), more.end());
  }

  auto server = mcpcore::NewServer(build::kVersion);
  auto result = mcpcore::Register(server.get(), provider, routes);
  if (result) result = mcp::ServeStdio(*server, Context(), std::cin, std::cout, std::cerr, options);
  if (!result) {
    std::cerr << "error: " << result.error().message() << '\n';
    return 1;
  }
  return 0;
}
