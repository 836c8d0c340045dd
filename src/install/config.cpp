/*
 * Builds the pieces of an install request that every agent shares: the argument list the agent
 * starts the server with, the default name of its entry, and the streams for progress and tool
 * output, which fall back to std::cout and std::cerr when the request leaves them unset.
 */
#include "install/config.hpp"

#include <iostream>
#include <string_view>

namespace ovmcp::install {

namespace {

// "--flag=a,b": one argument, so that no agent's own parsing can split it.
std::string listFlag(std::string_view flag, const std::vector<std::string>& names) {
  // Names are joined with commas and no spaces, so toolsets {"a","b"} gives "--toolsets=a,b";
  // serveArgs skips empty lists, so a bare "--toolsets=" is never produced.
  std::string arg = "--" + std::string(flag) + "=";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) arg += ',';
    arg += names[i];
  }
  return arg;
}

}  // namespace

std::vector<std::string> serveArgs(const installConfig& cfg) {
  std::vector<std::string> args{"serve"};
  if (cfg.enableWrites) args.emplace_back("--enable-writes");
  if (!cfg.toolsets.empty()) args.push_back(listFlag("toolsets", cfg.toolsets));
  if (!cfg.tools.empty()) args.push_back(listFlag("tools", cfg.tools));
  if (cfg.parallel > 0) args.push_back("--parallel=" + std::to_string(cfg.parallel));
  if (cfg.maxResultTokens > 0) args.push_back("--max-result-tokens=" + std::to_string(cfg.maxResultTokens));
  if (cfg.rateLimitWait > 0) args.push_back("--rate-limit-wait=" + std::to_string(cfg.rateLimitWait));
  if (!cfg.profile.empty()) args.insert(args.end(), {"--profile", cfg.profile});
  return args;
}

std::string defaultServerName(std::string_view profile) {
  const std::string name(kDefaultServerName);
  return profile.empty() ? name : name + "-" + std::string(profile);
}

std::ostream& outStream(const installConfig& cfg) { return cfg.out != nullptr ? *cfg.out : std::cout; }
std::ostream& errStream(const installConfig& cfg) { return cfg.err != nullptr ? *cfg.err : std::cerr; }

}  // namespace ovmcp::install
