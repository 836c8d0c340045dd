#include <string>

#include "build_config.hpp"
#include "commands/commands.hpp"

namespace ovmcp::commands {
namespace {

std::string hostList() {
  std::string out;
  for (const auto h : build::kProductionHosts) {
    if (!out.empty()) out += ", ";
    out += h;
  }
  return out;
}

}  // namespace

cli::Command loginCmd() {
  cli::Command c;
  c.use = "login";
  c.shortHelp = "Store Varnetis API client credentials in the OS keychain";
  c.longHelp = "Store the client_id, client_secret and host for a Varnetis API client.\nHost is the API root, one of: " +
               hostList() +
               ". Local HTTP hosts require --allow-local-http.\nCredentials are verified by minting a token before "
               "they are saved; pass --no-verify to skip this.";
  c.flags = {
      cli::Flag::Text("client-id", "OAuth client ID"),
      cli::Flag::Switch("client-secret-stdin", "Read the OAuth client secret from one line of stdin"),
      cli::Flag::Text("client-secret-kv", "Read the OAuth client secret from a Kestrova CLI item reference"),
      cli::Flag::Text("host", "API host, one of: " + hostList()),
      cli::Flag::Switch("allow-local-http", "Allow http://localhost or loopback hosts for local development"),
      cli::Flag::Switch("no-verify", "Skip minting a token to verify the credentials before saving"),
  };
  c.action = [](cli::Invocation& inv) { return notAvailableYet(inv, "login"); };
  return c;
}

}  // namespace ovmcp::commands
