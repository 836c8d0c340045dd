/*
 * Reads the flags shared by install and uninstall into a config seeded by the caller, checks it
 * through prepareInstall, then attaches the invocation's streams and context.
 */
#include "commands/agent_request.hpp"

#include "commands/profile_flag.hpp"
#include "install/select.hpp"

namespace ovmcp::commands {

Result<install::installConfig> agentRequest(cli::Invocation& inv, install::installConfig flags) {
  auto profile = profileFlagValue(inv);
  if (!profile) return Fail(profile.error());
  // Without --profile the profile is empty, which means the default record.
  flags.profile = profile->value_or("");
  flags.serverName = inv.String("name");
  flags.scope = inv.String("scope");
  flags.global = inv.Bool("global");
  auto cfg = install::prepareInstall(inv.args, inv.String("agent"), std::move(flags));
  if (!cfg) return Fail(cfg.error());
  // The streams are attached only once prepareInstall succeeds; they point into inv, so inv must
  // outlive the config.
  cfg->out = &inv.streams.out;
  cfg->err = &inv.streams.err;
  cfg->ctx = inv.ctx;
  return cfg;
}

cli::Flag entryProfileFlag(std::string help) {
  // The store is made only when completion asks for the names.
  return profileFlag(std::move(help), [] { return keyring::System(); });
}

}  // namespace ovmcp::commands
