#include <algorithm>
#include <ostream>
#include <string>

#include "commands/certificate_hint.hpp"
#include "commands/commands.hpp"
#include "commands/credential_deps.hpp"
#include "commands/profile_flag.hpp"
#include "credstore/environment.hpp"
#include "credstore/store.hpp"
#include "platform/sys/local_time.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::commands {
namespace {

constexpr std::chrono::seconds kStatusTimeout{30};
// How much of a refusing reply's body the error shows.
constexpr std::size_t kErrorBodyBytes = 2048;

// The instant Go-style tooling prints for "no expiry".
constexpr const char* kZeroInstant = "0001-01-01T00:00:00Z";

Result<void> reportToken(const Context& ctx, std::ostream& out, const credstore::Credentials& record,
                         const auth::Options& options) {
  auto source = auth::TokenSource(ctx, record, options);
  if (!source) return Fail(source.error());
  auto token = (*source)->GetToken();
  if (!token) return Fail(withCertificateHint(Error::Wrap("failed to obtain token: ", token.error())));
  out << "Token:     ok (expires " << (token->Expiry ? sys::FormatRFC3339Local(*token->Expiry) : kZeroInstant) << ")\n";
  if (const auto scope = token->Extra("scope"); scope.is_string() && !scope.get<std::string>().empty()) {
    out << "Scopes:    " << Visible(scope.get<std::string>()) << "\n";
  }
  return {};
}

// Up to `limit` bytes of the body; a read error just ends the reading.
std::string readPrefix(http::Body& body, std::size_t limit) {
  std::string data;
  char buf[1024];
  while (data.size() < limit) {
    auto n = body.Read(buf, std::min(sizeof buf, limit - data.size()));
    if (!n || *n == 0) break;
    data.append(buf, *n);
  }
  return data;
}

Result<void> pingAPI(const Context& ctx, std::ostream& out, const std::string& baseURL,
                     const credstore::Credentials& record, const auth::Options& options) {
  auto client = auth::HTTPClient(ctx, record, options);
  if (!client) return Fail(client.error());
  http::Request req;
  req.ctx = ctx;
  req.method = "GET";
  req.url = baseURL + "/api/apps/v1?limit=1";
  req.headers.Set("Accept", "application/json");
  auto resp = client->Do(std::move(req));
  if (!resp) return Fail(withCertificateHint(Error::Wrap("API request failed: ", resp.error())));
  if (resp->status >= 200 && resp->status <= 299) {
    out << "API:       ok (GET /api/apps/v1 -> " << resp->status << ")\n";
    return {};
  }
  return Fail("API returned " + std::to_string(resp->status) + ": " + readPrefix(*resp->body, kErrorBodyBytes));
}

// The names of the stored profiles joined by ", " when there are any beside the default
// record, "" otherwise (and when the store cannot list them: status is about one record).
std::string namedProfiles(keyring::Store& store) {
  auto profiles = credstore::Profiles(store);
  if (!profiles || std::ranges::all_of(*profiles, &std::string::empty)) return {};
  std::string names;
  for (const auto& p : *profiles) names += (names.empty() ? "" : ", ") + credstore::DisplayName(p);
  return names;
}

}  // namespace

cli::Command statusCmd(CredentialDeps deps) {
  cli::Command c;
  c.use = "status";
  c.aliases = {"doctor"};
  c.shortHelp = "Verify credentials by minting a token and pinging the API";
  c.flags = {profileFlag("Check this named profile's credentials instead of the default ones",
                         [store = deps.keyring] { return store; })};
  c.environment = CredentialVariables();
  c.environment.push_back(profileVariable());
  c.action = [deps = std::move(deps)](cli::Invocation& inv) -> Result<void> {
    auto profile = chosenProfile(inv, deps.lookupEnv);
    if (!profile) return Fail(profile.error());
    auto loaded = credstore::LoadFromEnvironmentOrStore(*deps.keyring, deps.lookupEnv, *profile);
    if (!loaded) {
      // Without a default record, the profiles that are stored are what the user is after.
      if (!profile->Explicit() && loaded.error().Is(credstore::kNoCredentials)) {
        if (const auto names = namedProfiles(*deps.keyring); !names.empty()) {
          return Fail(Error(loaded.error().message() + " (stored profiles: " + names +
                                "; check one with `ov-mcp status --profile NAME`)",
                            loaded.error()));
        }
      }
      return Fail(loaded.error());
    }
    const credstore::Credentials& record = loaded->record;
    auto baseURL = record.BaseURL();
    if (!baseURL) return Fail(baseURL.error());
    auto& out = inv.streams.out;
    if (!profile->Name.empty()) out << "Profile:   " << profile->Name << "\n";
    out << "Host:      " << *baseURL << "\n";
    out << "Client ID: " << record.ClientID << "\n";
    // A record from the store is what status has always shown; one from the environment says so.
    if (loaded->origin == credstore::Origin::Environment) {
      out << "Source:    environment (" << credstore::kEnvClientID << ")\n";
    } else if (!profile->Explicit()) {
      if (const auto names = namedProfiles(*deps.keyring); !names.empty()) out << "Profiles:  " << names << "\n";
    }
    // One deadline over both token requests and the ping.
    const ScopedDeadline deadline(inv.ctx, kStatusTimeout);
    if (auto ok = reportToken(deadline.ctx, out, record, deps.auth); !ok) return ok;
    return pingAPI(deadline.ctx, out, *baseURL, record, deps.auth);
  };
  return c;
}

cli::Command statusCmd() { return statusCmd(DefaultCredentialDeps()); }

}  // namespace ovmcp::commands
