/*
 * Builds the --profile flag and resolves which stored profile a command uses. A given flag value
 * is checked against the profile-name rule and wins. Otherwise the choice falls to
 * credstore::ChooseProfile with the environment lookup.
 */
#include "commands/profile_flag.hpp"

#include "credstore/store.hpp"

namespace ovmcp::commands {

cli::Flag profileFlag(std::string help, std::function<std::shared_ptr<keyring::Store>()> store) {
  return cli::Flag::Text("profile", std::move(help)).CompletedBy([store = std::move(store)] {
    std::vector<std::string> names;
    // Completion says nothing when the store cannot be read.
    if (auto profiles = credstore::Profiles(*store())) {
      // Completion offers each profile's display name rather than its raw key.
      for (const auto& p : *profiles) names.push_back(credstore::DisplayName(p));
    }
    return names;
  });
}

Result<std::optional<std::string>> profileFlagValue(const cli::Invocation& inv) {
  // An absent flag gives an empty optional, distinct from an explicit empty value, which names the
  // default record.
  if (!inv.Has("profile")) return std::optional<std::string>();
  auto name = credstore::CheckProfileName(inv.String("profile"), credstore::kProfileFlag);
  if (!name) return Fail(name.error());
  return std::optional(std::move(*name));
}

Result<credstore::ProfileChoice> chosenProfile(const std::optional<std::string>& flagValue,
                                               const credstore::LookupEnv& lookup) {
  // A checked flag value is used as is and reported as coming from the flag; only without one does
  // the environment lookup decide.
  if (flagValue) return credstore::ProfileChoice{*flagValue, credstore::kProfileFlag};
  return credstore::ChooseProfile(std::nullopt, lookup);
}

Result<credstore::ProfileChoice> chosenProfile(const cli::Invocation& inv, const credstore::LookupEnv& lookup) {
  auto flag = profileFlagValue(inv);
  if (!flag) return Fail(flag.error());
  return chosenProfile(*flag, lookup);
}

std::string profileNote(std::string_view profile) {
  // For example, "work" gives " (profile work)" and the default record's empty name gives "".
  return profile.empty() ? std::string() : " (profile " + std::string(profile) + ")";
}

cli::EnvVar profileVariable() {
  return {credstore::kEnvProfile, std::string("Profile to use when --profile is not given (") +
                                      credstore::kProfileNameRule + "; " + credstore::kDefaultProfile +
                                      " or empty: the default credentials)"};
}

}  // namespace ovmcp::commands
