#pragma once
// Named profiles: records kept beside the default one, so that one person can hold the clients
// of several organisations or deployments at once. Each is its own entry in the credential
// store, under the same service as the default record and an account of its own.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/error.hpp"

namespace ovmcp::credstore {

inline constexpr const char* kEnvProfile = "OVMCP_PROFILE";
inline constexpr const char* kProfileFlag = "--profile";
inline constexpr std::size_t kMaxProfileName = 32;

// The name lists and messages give the default record. As a chosen profile it means that
// record, so whatever `profiles` shows can be handed back to --profile.
inline constexpr const char* kDefaultProfile = "default";

// The rule for names, as messages and help state it.
inline constexpr const char* kProfileNameRule =
    "1 to 32 lower-case letters, digits, \"-\" and \"_\", not beginning with \"-\"";

// The profile a command works on: Name is "" for the default record.
struct ProfileChoice {
  std::string Name;
  // kProfileFlag or kEnvProfile when the profile was chosen explicitly (even the default one),
  // "" when neither was given.
  std::string Source;

  bool Explicit() const { return !Source.empty(); }
};

// The checked name ("" for kDefaultProfile); `source` names where it came from in the one-line
// error: invalid profile name "EU" (--profile): a profile name is 1 to 32 ...
Result<std::string> CheckProfileName(std::string_view name, std::string_view source);

// The flag's value when given, else OVMCP_PROFILE when set and not empty, else the default.
Result<ProfileChoice> PickProfile(const std::optional<std::string>& flag, const std::optional<std::string>& env);

// The store account of a profile's entry: "credentials" for the default record (as it always
// was), "credentials:" + name for the others; and back, nothing for an account not made so.
std::string AccountOf(std::string_view profile);
std::optional<std::string> ProfileOfAccount(std::string_view account);

// The name as users see it: kDefaultProfile for "".
std::string DisplayName(std::string_view profile);

// "ov-mcp login", with " --profile NAME" for a named profile: what mends a missing record.
std::string LoginCommand(std::string_view profile);

}  // namespace ovmcp::credstore
