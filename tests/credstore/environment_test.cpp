/*
 * Tests how credentials are read from environment variables and how that source is weighed against
 * the keyring. FromEnvironment gets its variables through an injected lookup function, so each
 * case supplies a map instead of the process environment. It yields no record, a normalised
 * record, or an error that names the variable. LoadFromEnvironmentOrStore tries the variables
 * first and reads the store only when both the id and the secret are unset or empty. A store that
 * always fails shows that the variables keep the store untouched, and that a failing store's
 * errors gain a hint about the variables.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "credstore/environment.hpp"
#include "credstore/store.hpp"

namespace ovmcp::credstore {
namespace {

// The first production host, used so that expectations follow the host list instead of spelling a
// host out.
const std::string P = ProductionHosts()[0];
// A recognisable secret value; the exact-match error messages below never contain it, which shows
// the value is not echoed back.
const std::string kSecret = "CANARY-env-s3cr3t";

using Vars = std::map<std::string, std::string, std::less<>>;

// The map is moved into the lambda, so each lookup owns its variables. The transparent std::less<>
// lets find take a string_view without building a string. An absent name gives nullopt, which the
// tests keep apart from a name set to the empty string.
LookupEnv lookupIn(Vars vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// The record, "<none>", or the error message.
std::string outcome(const Vars& vars) {
  // The record is encoded as JSON, so key order and the leaving out of allow_local_http when it is
  // false are part of every expected string.
  auto r = FromEnvironment(lookupIn(vars));
  if (!r) return r.error().message();
  if (!*r) return "<none>";
  return EncodeJSON(**r);
}

// A store that counts every call and cannot be reached.
class UnreachableStore : public keyring::Store {
 public:
  // Counts calls to every method, so a test can prove the store was never touched.
  int calls = 0;
  Result<void> Set(std::string_view, std::string_view, std::string_view) override { return fail(); }
  Result<std::string> Get(std::string_view, std::string_view) override { return fail(); }
  Result<void> Delete(std::string_view, std::string_view) override { return fail(); }
  Result<std::vector<std::string>> Accounts(std::string_view) override { return fail(); }

 private:
  // Every method fails with the kUnavailable code, as a keyring with no session bus would, and
  // counts the attempt first.
  std::unexpected<Error> fail() {
    ++calls;
    return Fail(Error("no session bus here", keyring::kUnavailable));
  }
};

// Empty variables count as unset. In the third case, an empty host and an empty opt-in next to an
// empty id still give no record.
TEST(CredentialsFromEnvironment, NoneWhenTheIdAndSecretAreUnsetOrBothEmpty) {
  EXPECT_EQ(outcome({}), "<none>");
  EXPECT_EQ(outcome({{"OVMCP_CLIENT_ID", ""}, {"OVMCP_CLIENT_SECRET", ""}}), "<none>");
  EXPECT_EQ(outcome({{"OVMCP_CLIENT_ID", ""}, {"OVMCP_HOST", ""}, {"OVMCP_ALLOW_LOCAL_HTTP", ""}}), "<none>");
}

// with adds the id and secret to the extra variables. insert skips keys that already exist, but no
// extra map here holds those two keys.
TEST(CredentialsFromEnvironment, StandsForAStoredRecordWithTheSameHostRules) {
  const Vars pair = {{"OVMCP_CLIENT_ID", "env-client"}, {"OVMCP_CLIENT_SECRET", kSecret}};
  auto with = [&](Vars more) {
    more.insert(pair.begin(), pair.end());
    return outcome(more);
  };
  const std::string head = R"({"client_id":"env-client","client_secret":")" + kSecret + R"(","host":)";
  // With no OVMCP_HOST the record gets the first production host. Surrounding spaces and an
  // uppercase scheme are accepted and removed.
  EXPECT_EQ(outcome(pair), head + "\"" + P + "\"}") << "the host defaults as login's does";
  EXPECT_EQ(with({{"OVMCP_HOST", " HTTPS://" + P + " "}}), head + "\"" + P + "\"}");
  EXPECT_EQ(with({{"OVMCP_HOST", "localhost:8080"}, {"OVMCP_ALLOW_LOCAL_HTTP", "1"}}),
            head + R"("http://localhost:8080","allow_local_http":true})");
  EXPECT_EQ(with({{"OVMCP_HOST", P}, {"OVMCP_ALLOW_LOCAL_HTTP", "1"}}), head + "\"" + P + "\"}")
      << "the opt-in never relaxes the production rules";

  // Each refusal is prefixed "OVMCP_HOST: " except the length check, which names the variable
  // directly. A trailing newline is shown escaped as \n, so the message stays on one line.
  const std::string hosts = ProductionHostList();
  const std::map<std::string, std::string> refused = {
      {P + "/api", "OVMCP_HOST: host \"" + P + "/api\" must not include a path"},
      {P + ":8443", "OVMCP_HOST: production host \"" + P + ":8443\" must not include a port"},
      {"http://" + P, "OVMCP_HOST: production host \"http://" + P + "\" must use https"},
      {"ftp://" + P, "OVMCP_HOST: host \"ftp://" + P + "\" must use https"},
      {"user@" + P, "OVMCP_HOST: host \"user@" + P + "\" must not include user info"},
      {"localhost:8080",
       "OVMCP_HOST: host \"localhost:8080\" is not an allowed production host (expected one of: " + hosts + ")"},
      {"evil.example\n",
       "OVMCP_HOST: host \"evil.example\\n\" is not an allowed production host (expected one of: " + hosts + ")"},
      {std::string(100 * 1024, 'h'), "OVMCP_HOST is too long (at most 2560 bytes)"},
  };
  for (const auto& [host, want] : refused) EXPECT_EQ(with({{"OVMCP_HOST", host}}), want) << host.substr(0, 40);
  EXPECT_EQ(with({{"OVMCP_HOST", "192.168.0.10"}, {"OVMCP_ALLOW_LOCAL_HTTP", "1"}}),
            "OVMCP_HOST: local HTTP host \"192.168.0.10\" must be localhost or loopback");
  // The opt-in takes exactly "1" or "0". Unlike the host, it is not trimmed, so " 1" with a
  // leading space is refused.
  for (const std::string allow : {"yes", "true", "2", " 1"}) {
    EXPECT_EQ(with({{"OVMCP_ALLOW_LOCAL_HTTP", allow}}), "OVMCP_ALLOW_LOCAL_HTTP must be 1 or 0") << allow;
  }
  // "0" turns the opt-in off, so localhost is judged as a production host and refused. Only the
  // first 51 characters are compared, to avoid spelling out the host list.
  EXPECT_EQ(with({{"OVMCP_HOST", "localhost"}, {"OVMCP_ALLOW_LOCAL_HTTP", "0"}}).substr(0, 51),
            "OVMCP_HOST: host \"localhost\" is not an allowed prod");
}

// The message names the missing half and tells "not set" (absent) apart from "empty". A host or
// opt-in given without the pair is an error rather than a silent fall back to the stored record.
TEST(CredentialsFromEnvironment, AHalfSetPairNamesTheMissingVariable) {
  const std::string both = "; set both to use credentials from the environment";
  EXPECT_EQ(outcome({{"OVMCP_CLIENT_ID", "c"}}), "OVMCP_CLIENT_ID is set but OVMCP_CLIENT_SECRET is not set" + both);
  EXPECT_EQ(outcome({{"OVMCP_CLIENT_ID", "c"}, {"OVMCP_CLIENT_SECRET", ""}}),
            "OVMCP_CLIENT_ID is set but OVMCP_CLIENT_SECRET is empty" + both);
  EXPECT_EQ(outcome({{"OVMCP_CLIENT_SECRET", kSecret}}),
            "OVMCP_CLIENT_SECRET is set but OVMCP_CLIENT_ID is not set" + both);
  EXPECT_EQ(outcome({{"OVMCP_CLIENT_SECRET", kSecret}, {"OVMCP_CLIENT_ID", ""}}),
            "OVMCP_CLIENT_SECRET is set but OVMCP_CLIENT_ID is empty" + both);
  // Example: {OVMCP_HOST: "1"} alone yields "OVMCP_HOST is set but ... or unset OVMCP_HOST to use
  // the stored ones".
  for (const char* name : {"OVMCP_HOST", "OVMCP_ALLOW_LOCAL_HTTP"}) {
    EXPECT_EQ(outcome({{name, "1"}}), std::string(name) +
                                          " is set but OVMCP_CLIENT_ID and OVMCP_CLIENT_SECRET are not; set both to "
                                          "use credentials from the environment, or unset " +
                                          name + " to use the stored ones");
  }
}

// Each bad value is tried as the secret and again as the id. The message names only the variable
// and the fault, never the value.
TEST(CredentialsFromEnvironment, RefusesBadBytesAndLengthsWithoutShowingTheValue) {
  const std::map<std::string, std::string> bad = {
      {kSecret + "\n", "contains a control character"},
      {kSecret + "\r", "contains a control character"},
      {kSecret + std::string(1, '\0') + "x", "contains a control character"},
      {kSecret + "\t", "contains a control character"},
      {kSecret + "\x7f", "contains a control character"},
      {kSecret + "\xc2\x85", "contains a control character"},  // U+0085, a C1 control
      {kSecret + "\x1b[2J", "contains a control character"},
      {kSecret + "\xff", "is not valid UTF-8"},
      {kSecret + "\xc3", "is not valid UTF-8"},
      {kSecret + std::string(100 * 1024, 's'), "is too long (at most 2560 bytes)"},
  };
  // The labels print only the first 40 bytes, so the 100 KiB value does not flood the output.
  for (const auto& [value, want] : bad) {
    const auto asSecret = outcome({{"OVMCP_CLIENT_ID", "c"}, {"OVMCP_CLIENT_SECRET", value}});
    EXPECT_EQ(asSecret, "OVMCP_CLIENT_SECRET " + want) << value.substr(0, 40);
    const auto asID = outcome({{"OVMCP_CLIENT_ID", value}, {"OVMCP_CLIENT_SECRET", "s"}});
    EXPECT_EQ(asID, "OVMCP_CLIENT_ID " + want) << value.substr(0, 40);
  }
  // Valid two-byte UTF-8 and inner spaces are kept as given; the secret is not trimmed.
  EXPECT_EQ(outcome({{"OVMCP_CLIENT_ID", "c"}, {"OVMCP_CLIENT_SECRET", "caf\xc3\xa9 and spaces"}}),
            R"({"client_id":"c","client_secret":"café and spaces","host":")" + P + "\"}");
  // Each fits, the record they make does not: it could not have been stored either.
  const auto together =
      outcome({{"OVMCP_CLIENT_ID", std::string(1300, 'i')}, {"OVMCP_CLIENT_SECRET", kSecret + std::string(1300, 's')}});
  // 1300 bytes for the id and 1300 plus the marker's length for the secret are each under 2560.
  // Together they pass 2560, so the check on the whole record fails.
  EXPECT_EQ(together,
            "OVMCP_CLIENT_ID and OVMCP_CLIENT_SECRET are too long together: a credential record holds at most 2560 "
            "bytes");
}

// Variables give origin Environment with the default production host and no opt-in. A half-set
// pair is an error too, and calls staying 0 proves neither load reached the store.
TEST(LoadFromEnvironmentOrStore, TheVariablesWinAndTheStoreIsNeverTouched) {
  UnreachableStore store;
  auto loaded = LoadFromEnvironmentOrStore(
      store, lookupIn({{"OVMCP_CLIENT_ID", "env-client"}, {"OVMCP_CLIENT_SECRET", kSecret}}));
  ASSERT_TRUE(loaded) << loaded.error().message();
  EXPECT_EQ(loaded->origin, Origin::Environment);
  EXPECT_EQ(loaded->record, (Credentials{"env-client", kSecret, P, false}));
  auto halfSet = LoadFromEnvironmentOrStore(store, lookupIn({{"OVMCP_CLIENT_ID", "env-client"}}));
  ASSERT_FALSE(halfSet);
  EXPECT_EQ(store.calls, 0);
}

// Both no variables and both-empty variables fall through to the store. Once the record is
// deleted, the store's own "no credentials" message comes back unchanged.
TEST(LoadFromEnvironmentOrStore, WithoutTheVariablesReadsTheStoreAsBefore) {
  keyring::MemoryStore store;
  ASSERT_TRUE(Save(store, {"stored-client", "sec", P, false}));
  for (const Vars& vars : {Vars{}, Vars{{"OVMCP_CLIENT_ID", ""}, {"OVMCP_CLIENT_SECRET", ""}}}) {
    auto loaded = LoadFromEnvironmentOrStore(store, lookupIn(vars));
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(loaded->origin, Origin::Store);
    EXPECT_EQ(loaded->record, (Credentials{"stored-client", "sec", P, false}));
  }
  ASSERT_TRUE(Delete(store));
  EXPECT_EQ(LoadFromEnvironmentOrStore(store, lookupIn({})).error().message(),
            "no credentials stored; run `ov-mcp login`");
}

// When the store cannot be reached, reads and writes both gain a hint toward the variables. The
// error keeps its kUnavailable code, so callers can still test for it.
TEST(LoadFromEnvironmentOrStore, AnUnreachableStorePointsToTheVariables) {
  const std::string hint =
      ". To run without a keyring, give the credentials in OVMCP_CLIENT_ID and OVMCP_CLIENT_SECRET (see `ov-mcp "
      "serve --help`)";
  UnreachableStore store;
  auto loaded = LoadFromEnvironmentOrStore(store, lookupIn({}));
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().message(), "reading from keychain: no session bus here" + hint);
  EXPECT_TRUE(loaded.error().Is(keyring::kUnavailable));
  auto saved = Save(store, {"c", "s", P, false});
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().message(), "writing to keychain: no session bus here" + hint);
  // A store that answered keeps today's message alone.
  keyring::MemoryStore full;
  EXPECT_EQ(Save(full, {"c", std::string(3000, 's'), P, false}).error().message(),
            "writing to keychain: data passed to Set was too big");
}

}  // namespace
}  // namespace ovmcp::credstore
