#pragma once
// The install request that the `install` command fills from its argument and flags and hands
// to the installer of the chosen agent.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/context.hpp"

namespace ovmcp::install {

// The name the server is registered under when none is given.
inline constexpr std::string_view kDefaultServerName = "varnetis";

struct installConfig {
  std::string agent;          // a canonical agent name once selected
  std::string command;        // the program the agent is to start
  bool enableWrites = false;  // register `serve --enable-writes`
  // register `serve --toolsets=a,b` and `--tools=X,Y`: checked names, without duplicates
  std::vector<std::string> toolsets;
  std::vector<std::string> tools;
  int parallel = 0;                 // register `serve --parallel=N` when set
  std::size_t maxResultTokens = 0;  // register `serve --max-result-tokens=N` when set
  std::size_t rateLimitWait = 0;    // register `serve --rate-limit-wait=N` when set
  std::string profile;              // register `serve --profile NAME` when set (a checked name)
  std::string serverName;           // the name the server is registered under (default: defaultServerName)
  std::string scope;                // claude-code's registration scope; "" leaves it to claude
  bool global = false;              // the agent's per-user config instead of the workspace's
  bool force = false;               // a delegated agent's entry of that name is removed before adding
  std::string baseDir;              // workspace root; "" means workspaceRoot finds it
  std::string homeDir;              // home directory; "" means the system's
  // Progress lines and a delegated tool's standard output go to `out`, its standard error to
  // `err`; runInstall falls back to the process's streams when they are unset.
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  Context ctx;  // a delegated tool is stopped when this ends
};

// The arguments the agent starts the server with: "serve", then one argument per serve flag
// the request asks for, in a fixed order: "--enable-writes", "--toolsets=a,b", "--tools=X,Y",
// "--parallel=N", "--max-result-tokens=N", "--rate-limit-wait=N", "--profile" "NAME".
// Every agent registers exactly these; a new serve flag for install is added here.
std::vector<std::string> serveArgs(const installConfig& cfg);

// "varnetis", or "varnetis-NAME" for a profile, so that the default entry and every profile's
// sit side by side in one agent.
std::string defaultServerName(std::string_view profile);

// The request's streams, or the process's own when the request carries none.
std::ostream& outStream(const installConfig& cfg);
std::ostream& errStream(const installConfig& cfg);

}  // namespace ovmcp::install
