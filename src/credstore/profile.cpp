/*
 * Maps profile names to and from credential-store account names and to the texts users see.
 * Internally the default record is the empty string: CheckProfileName turns "default" into "", and
 * AccountOf, ProfileOfAccount, DisplayName and LoginCommand all read "" as the default. Every name
 * that enters or leaves passes validName.
 */
#include "credstore/profile.hpp"

#include "platform/text/quote.hpp"

namespace ovmcp::credstore {
namespace {

constexpr std::string_view kAccountPrefix = "credentials:";

bool validName(std::string_view name) {
  // Upper-case letters fail here, so "EU" is refused rather than folded to lower case.
  if (name.empty() || name.size() > kMaxProfileName || name.front() == '-') return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

Result<std::string> CheckProfileName(std::string_view name, std::string_view source) {
  if (!validName(name)) {
    return Fail("invalid profile name " + Quote(name) + " (" + std::string(source) + "): a profile name is " +
                kProfileNameRule);
  }
  if (name == kDefaultProfile) return std::string();
  return std::string(name);
}

Result<ProfileChoice> PickProfile(const std::optional<std::string>& flag, const std::optional<std::string>& env) {
  // The flag wins whenever it is present, even when empty. An empty flag then fails the name
  // check, whereas an empty OVMCP_PROFILE counts as unset.
  const char* source = flag ? kProfileFlag : kEnvProfile;
  const std::optional<std::string>& given = flag ? flag : env;
  if (!given || (!flag && given->empty())) return ProfileChoice{};
  auto name = CheckProfileName(*given, source);
  if (!name) return Fail(name.error());
  return ProfileChoice{std::move(*name), source};
}

std::string AccountOf(std::string_view profile) {
  if (profile.empty()) return "credentials";
  return std::string(kAccountPrefix) + std::string(profile);
}

std::optional<std::string> ProfileOfAccount(std::string_view account) {
  // The bare account is the default record, returned as "".
  if (account == "credentials") return std::string();
  if (!account.starts_with(kAccountPrefix)) return std::nullopt;
  const std::string_view name = account.substr(kAccountPrefix.size());
  // "credentials:default" is not one this program writes: it would hide behind the default.
  if (!validName(name) || name == kDefaultProfile) return std::nullopt;
  return std::string(name);
}

std::string DisplayName(std::string_view profile) { return profile.empty() ? kDefaultProfile : std::string(profile); }

std::string LoginCommand(std::string_view profile) {
  std::string command = "ov-mcp login";
  if (!profile.empty()) command += " " + std::string(kProfileFlag) + " " + std::string(profile);
  return command;
}

}  // namespace ovmcp::credstore
