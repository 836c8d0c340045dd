#include "install/config.hpp"

#include <iostream>

namespace ovmcp::install {

std::vector<std::string> serveArgs(const installConfig& cfg) {
  std::vector<std::string> args{"serve"};
  if (cfg.enableWrites) args.emplace_back("--enable-writes");
  if (cfg.parallel > 0) args.push_back("--parallel=" + std::to_string(cfg.parallel));
  return args;
}

std::ostream& outStream(const installConfig& cfg) { return cfg.out != nullptr ? *cfg.out : std::cout; }
std::ostream& errStream(const installConfig& cfg) { return cfg.err != nullptr ? *cfg.err : std::cerr; }

}  // namespace ovmcp::install
