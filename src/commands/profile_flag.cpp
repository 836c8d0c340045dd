#include "commands/profile_flag.hpp"

#include "credstore/store.hpp"

namespace ovmcp::commands {

cli::Flag profileFlag(std::string help, std::function<std::shared_ptr<keyring::Store>()> store) {
  return cli::Flag::Text("profile", std::move(help)).CompletedBy([store = std::move(store)] {
    std::vector<std::string> names;
    // Completion says nothing when the store cannot be read.
    if (auto profiles = credstore::Profiles(*store())) {
      for (const auto& p : *profiles) names.push_back(credstore::DisplayName(p));
    }
    return names;
  });
}

Result<credstore::ProfileChoice> chosenProfile(const cli::Invocation& inv, const credstore::LookupEnv& lookup) {
  return credstore::ChooseProfile(inv.Has("profile") ? std::optional(inv.String("profile")) : std::nullopt, lookup);
}

std::string profileNote(std::string_view profile) {
  return profile.empty() ? std::string() : " (profile " + std::string(profile) + ")";
}

cli::EnvVar profileVariable() {
  return {credstore::kEnvProfile, std::string("Profile to use when --profile is not given (") +
                                      credstore::kProfileNameRule + "; " + credstore::kDefaultProfile +
                                      " or empty: the default credentials)"};
}

}  // namespace ovmcp::commands
