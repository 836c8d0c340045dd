#include "commands/agent_request.hpp"

#include "install/select.hpp"

namespace ovmcp::commands {

Result<install::installConfig> agentRequest(cli::Invocation& inv, install::installConfig flags) {
  flags.serverName = inv.String("name");
  flags.scope = inv.String("scope");
  flags.global = inv.Bool("global");
  auto cfg = install::prepareInstall(inv.args, inv.String("agent"), std::move(flags));
  if (!cfg) return Fail(cfg.error());
  cfg->out = &inv.streams.out;
  cfg->err = &inv.streams.err;
  cfg->ctx = inv.ctx;
  return cfg;
}

}  // namespace ovmcp::commands
