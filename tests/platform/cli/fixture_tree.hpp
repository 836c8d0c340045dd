/*
 * Builds a five-command tree whose actions append a Call to the caller's vector; version prints
 * "0.1.0" instead. The parser adds help and completion itself. execute runs Execute with empty
 * stdin and captured out and err, and returns an Outcome. The vector passed to fixtureTree must
 * outlive the returned tree, because every recording action holds a reference to it.
 */
#pragma once
// A command tree shaped like ov-mcp's, whose actions record what they were given.
#include <sstream>
#include <string>
#include <vector>

#include "platform/cli/command.hpp"

namespace ovmcp::testsupport {

using cli::Command;
using cli::Execute;
using cli::Flag;
using cli::Invocation;

// One action run: the name given to record (never an alias), the positional args, the flags given,
// and whether Has("client-secret-kv") was true.
struct Call {
  std::string command;
  std::vector<std::string> args;
  std::map<std::string, std::string, std::less<>> given;
  bool hasSecretKV = false;
};

inline Command fixtureTree(std::vector<Call>& calls) {
  // Returns an action bound to one command name. The name is captured by value, so each action
  // keeps its own copy, and calls is captured by reference.
  auto record = [&calls](std::string name) {
    return [&calls, name](Invocation& inv) -> Result<void> {
      calls.push_back({name, inv.args, inv.given, inv.Has("client-secret-kv")});
      return {};
    };
  };
  Command login;
  login.use = "login";
  login.shortHelp = "Store Varnetis API client credentials in the OS keychain";
  login.longHelp = "Store the client_id, client_secret and host.\nCredentials are verified first.";
  login.flags = {Flag::Text("client-id", "OAuth client ID"),
                 Flag::Switch("client-secret-stdin", "Read the OAuth client secret from one line of stdin"),
                 Flag::Text("client-secret-kv", "Read the OAuth client secret from a Kestrova CLI item reference"),
                 Flag::Text("host", "API host")};
  login.action = record("login");

  Command serve;
  serve.use = "serve";
  serve.shortHelp = "Run the stdio MCP server";
  serve.flags = {Flag::Switch("enable-writes", "Expose write-capable POST, PUT, PATCH, and DELETE tools")};
  serve.action = record("serve");

  Command status;
  status.use = "status";
  status.aliases = {"doctor"};
  status.shortHelp = "Verify credentials by minting a token and pinging the API";
  status.action = record("status");

  Command install;
  install.use = "install [agent]";
  install.shortHelp = "Install ov-mcp into a supported MCP client config";
  // agent is Hidden: help leaves it out, but it still parses, as ExecuteTest shows.
  install.flags = {Flag::Text("agent", "Deprecated: pass the agent as a positional argument instead").Hidden(),
                   Flag::Text("command", "Command path to install"),
                   Flag::Switch("enable-writes", "Install a configuration that runs serve --enable-writes"),
                   Flag::Text("name", "Server name to register in the MCP client config", "varnetis"),
                   Flag::Switch("global", "Write to the agent's global config\nrather than the workspace root")};
  // With maxArgs 1, a second argument fails with "accepts at most 1 arg(s)". validArgs order is
  // the order completion offers agents.
  install.maxArgs = 1;
  install.validArgs = {"cursor", "claude-desktop", "claude", "claude-code", "codex"};
  install.action = record("install");

  Command version;
  version.use = "version";
  version.shortHelp = "Print the version";
  version.action = [](Invocation& inv) -> Result<void> {
    inv.streams.out << "0.1.0\n";
    return {};
  };

  Command root;
  root.use = "ov-mcp";
  root.shortHelp = "Local MCP server for the Kestrova Varnetis API";
  // Children are stored in this order, and tests rely on children[1] being serve. Help and
  // completion list them sorted.
  root.children = {login, serve, status, install, version};
  return root;
}

struct Outcome {
  std::string out;
  std::string err;
  bool ok = false;
  std::string message;  // the error's message when !ok
};

// stdin is empty, so an action reading it gets nothing.
inline Outcome execute(const Command& root, const std::vector<std::string>& argv) {
  std::istringstream in;
  std::ostringstream out, err;
  const auto result = Execute(root, argv, {in, out, err}, Context());
  // message stays empty when the run succeeded.
  return {out.str(), err.str(), result.has_value(), result ? std::string() : result.error().message()};
}

}  // namespace ovmcp::testsupport
