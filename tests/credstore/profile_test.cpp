/*
 * Checks how profile names are validated, chosen from the --profile flag or the OVMCP_PROFILE
 * variable, and mapped to keyring accounts. It also checks how named profiles are stored beside
 * the default record. The empty name stands for the default account "credentials", and each named
 * profile has its own account "credentials:<name>" under the same service. The store tests use a
 * fresh in-memory keyring from a fixture. The last test checks that choosing a profile explicitly
 * while credential variables are set in the environment is an error, not a silent choice.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "credstore/environment.hpp"
#include "credstore/profile.hpp"
#include "credstore/store.hpp"

namespace ovmcp::credstore {
namespace {

// Indexes 0 and 1 need ProductionHosts() to return at least two hosts; here they only tell one
// profile's record from another's.
const std::string P = ProductionHosts()[0];
const std::string EU = ProductionHosts()[1];

// Every invalid-name message ends with this suffix, so expectations below are built as the fixed
// prefix, the quoted name and its source, then rule().
std::string rule() { return std::string(": a profile name is ") + kProfileNameRule; }

// A valid name comes back unchanged, except "default", which maps to the empty name of the default
// record. Lowercase letters, digits, '-' and '_' are accepted up to 32 characters, including a
// leading digit or underscore and a trailing dash. A leading dash, uppercase, spaces, '.', ':',
// '/', non-ASCII bytes, a newline and a 33rd character are rejected. The match on "default" is
// case-sensitive, so "Default" is an error.
TEST(ProfileNames, FollowTheRuleAndDefaultMeansTheDefaultRecord) {
  const struct {
    std::string name;
    std::string want;  // the checked name, or the error after `invalid profile name `
  } cases[] = {
      {"eu", "eu"},
      {"a", "a"},
      {"us-east_2", "us-east_2"},
      {"0", "0"},
      {"_x", "_x"},
      {"x-", "x-"},
      {std::string(32, 'z'), std::string(32, 'z')},
      {"default", ""},
      {"", "\"\" (--profile)"},
      {std::string(33, 'z'), "\"" + std::string(33, 'z') + "\" (--profile)"},
      {"-eu", "\"-eu\" (--profile)"},
      {"EU", "\"EU\" (--profile)"},
      {"e u", "\"e u\" (--profile)"},
      {"a.b", "\"a.b\" (--profile)"},
      {"a:b", "\"a:b\" (--profile)"},
      {"a/b", "\"a/b\" (--profile)"},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\" (--profile)"},
      {"eu\n", "\"eu\\n\" (--profile)"},
      {"Default", "\"Default\" (--profile)"},
  };
  for (const auto& c : cases) {
    // kProfileFlag is the source reported in errors, shown as the parenthesised "(--profile)".
    const auto got = CheckProfileName(c.name, kProfileFlag);
    if (got) {
      EXPECT_EQ(*got, c.want) << c.name;
    } else {
      // The name is quoted with escapes, so "eu\n" shows as a backslash and an n; the next check
      // keeps the message on one line, so a control character in the name cannot split it.
      EXPECT_EQ(got.error().message(), "invalid profile name " + c.want + rule()) << c.name;
      EXPECT_EQ(got.error().message().find('\n'), std::string::npos) << "one line";
    }
  }
}

TEST(ProfileChoice, TheFlagWinsOverTheVariableAndAnEmptyVariableIsUnset) {
  // Renders a choice as display name plus source, or as the error text; an empty Source, from
  // neither input giving a name, prints as "nowhere".
  const auto pick = [](std::optional<std::string> flag, std::optional<std::string> env) {
    auto c = PickProfile(flag, env);
    return c ? DisplayName(c->Name) + " from " + (c->Source.empty() ? "nowhere" : c->Source) : c.error().message();
  };
  // An absent variable and an empty one both fall back to the default record with no source.
  EXPECT_EQ(pick(std::nullopt, std::nullopt), "default from nowhere");
  EXPECT_EQ(pick(std::nullopt, ""), "default from nowhere");
  EXPECT_EQ(pick(std::nullopt, "eu"), "eu from OVMCP_PROFILE");
  // Whenever the flag is present it wins, even when it says "default", and the variable is not
  // read at all.
  EXPECT_EQ(pick("us", "eu"), "us from --profile");
  EXPECT_EQ(pick("default", "eu"), "default from --profile");
  EXPECT_EQ(pick("us", "NOT VALID"), "us from --profile") << "an unused variable is not judged";
  // An empty flag is not treated as unset, unlike an empty variable: it is validated, rejected and
  // reported with --profile as its source.
  EXPECT_EQ(pick("", "eu"), "invalid profile name \"\" (--profile)" + rule());
  // A bad variable value is reported with (OVMCP_PROFILE) as its source.
  EXPECT_EQ(pick(std::nullopt, "Eu"), "invalid profile name \"Eu\" (OVMCP_PROFILE)" + rule());
}

TEST(ProfileAccounts, TheDefaultKeepsItsAccountAndOnlyOurNamesComeBack) {
  // The default profile keeps the bare account, so a default record saved before profiles existed
  // still loads; a named profile adds a colon and the name.
  EXPECT_EQ(AccountOf(""), "credentials");
  EXPECT_EQ(AccountOf("eu"), "credentials:eu");
  EXPECT_EQ(ProfileOfAccount("credentials"), "");
  EXPECT_EQ(ProfileOfAccount("credentials:eu"), "eu");
  // The reverse mapping gives nullopt for anything AccountOf could not have produced: an empty or
  // invalid name after the colon, the spelled-out "default" (which would alias the bare account),
  // another prefix, a missing colon, or a name containing a colon.
  for (const char* other : {"credentials:", "credentials:EU", "credentials:default", "credentials:-x", "creds:eu",
                            "credentialseu", "credentials:a:b"}) {
    EXPECT_EQ(ProfileOfAccount(other), std::nullopt) << other;
  }
}

class ProfileStore : public testing::Test {
 protected:
  keyring::MemoryStore keyring;
  std::string entry(const std::string& account) {
    auto s = keyring.Get(kService, account);
    return s ? *s : "<none>";
  }
};

TEST_F(ProfileStore, EachProfileIsItsOwnEntryBesideTheDefault) {
  // Saving with no profile argument writes the default account; its raw text is kept to prove that
  // later saves and deletes of named profiles leave it byte for byte.
  ASSERT_TRUE(Save(keyring, {"default-id", "s0", P, false}));
  const std::string before = entry("credentials");
  ASSERT_TRUE(Save(keyring, {"eu-id", "s1", EU, false}, "eu"));
  ASSERT_TRUE(Save(keyring, {"us-id", "s2", P, false}, "us"));
  EXPECT_EQ(entry("credentials"), before) << "the default record never moves";
  // Fields are written in a fixed order, and allow_local_http is absent when it is false.
  EXPECT_EQ(entry("credentials:eu"), R"({"client_id":"eu-id","client_secret":"s1","host":")" + EU + "\"}");
  // A named profile loads back exactly what was saved, while a load with no name still gets the
  // default record.
  EXPECT_EQ(Load(keyring, "eu").value(), (Credentials{"eu-id", "s1", EU, false}));
  EXPECT_EQ(Load(keyring).value(), (Credentials{"default-id", "s0", P, false}));
  // Profiles lists "" first for the default, then the named profiles in sorted order.
  EXPECT_EQ(Profiles(keyring).value(), (std::vector<std::string>{"", "eu", "us"}));

  // Deleting a named profile removes only its own account; the other profile stays loadable.
  ASSERT_TRUE(Delete(keyring, "eu"));
  EXPECT_EQ(entry("credentials:eu"), "<none>");
  EXPECT_EQ(entry("credentials"), before);
  EXPECT_EQ(Load(keyring, "us").value().ClientID, "us-id");
  EXPECT_EQ(Profiles(keyring).value(), (std::vector<std::string>{"", "us"}));
}

// Only accounts under kService whose suffix is a valid profile name are listed. "credentials:Bad",
// "other" and the account under another service are skipped, and no "" appears because the default
// account was never written. The values are "{}": listing goes by account names and does not judge
// the stored text.
TEST_F(ProfileStore, ListsFromTheStoreAndSkipsEntriesItDidNotName) {
  EXPECT_EQ(Profiles(keyring).value(), std::vector<std::string>{});
  for (const char* account : {"credentials:zz", "credentials:Bad", "other", "credentials:a"}) {
    ASSERT_TRUE(keyring.Set(kService, account, "{}"));
  }
  ASSERT_TRUE(keyring.Set("another-service", "credentials:b", "{}"));
  EXPECT_EQ(Profiles(keyring).value(), (std::vector<std::string>{"a", "zz"})) << "no default record here";
}

TEST_F(ProfileStore, MissingAndStaleProfilesNameTheLoginThatMendsThem) {
  const auto missing = Load(keyring, "eu");
  ASSERT_FALSE(missing);
  // The message for a missing profile names the login command for that profile, and the error
  // still carries kNoCredentials, so callers can test for it without parsing text.
  EXPECT_EQ(missing.error().message(), "no credentials stored for profile eu; run `ov-mcp login --profile eu`");
  EXPECT_TRUE(missing.error().Is(kNoCredentials));
  // A stored local HTTP host without the opt-in fails validation, and the suggested login repeats
  // both the profile and the host.
  ASSERT_TRUE(keyring.Set(kService, "credentials:dev", R"({"host":"http://localhost:8080"})"));
  EXPECT_EQ(Load(keyring, "dev").error().message(),
            "validating stored credentials: local HTTP host \"http://localhost:8080\" now requires an explicit "
            "opt-in; run `ov-mcp login --profile dev --allow-local-http --host http://localhost:8080` to re-save "
            "local development credentials");
}

// Choosing a profile explicitly, by flag or by variable and even when it names the default, is an
// error if either credential variable is set to a non-empty value. The message names what chose
// the profile and which variable conflicts. With no explicit choice, the environment wins.
TEST_F(ProfileStore, AnExplicitProfileAndCredentialsInTheEnvironmentAreAnError) {
  ASSERT_TRUE(Save(keyring, {"eu-id", "s1", EU, false}, "eu"));
  // Builds a lookup over a fixed map; std::less<> lets find take the string_view directly, and
  // names not in the map read as unset.
  const auto env = [](std::initializer_list<std::pair<const std::string, std::string>> vars) {
    return
        [m = std::map<std::string, std::string, std::less<>>(vars)](std::string_view n) -> std::optional<std::string> {
          const auto it = m.find(n);
          return it == m.end() ? std::nullopt : std::optional(it->second);
        };
  };
  const auto both = env({{"OVMCP_CLIENT_ID", "env-id"}, {"OVMCP_CLIENT_SECRET", "env-secret"}});
  const std::string unset = "unset OVMCP_CLIENT_ID and OVMCP_CLIENT_SECRET to use the profile, or ";
  EXPECT_EQ(LoadFromEnvironmentOrStore(keyring, both, {"eu", kProfileFlag}).error().message(),
            "--profile eu chooses a stored profile, but OVMCP_CLIENT_ID gives credentials from the environment; " +
                unset + "drop --profile to use the environment's");
  // The empty name is shown as "default", and because the variable chose the profile, the remedy
  // is to unset OVMCP_PROFILE rather than drop a flag.
  EXPECT_EQ(
      LoadFromEnvironmentOrStore(keyring, env({{"OVMCP_CLIENT_SECRET", "s"}}), {"", kEnvProfile}).error().message(),
      "OVMCP_PROFILE=default chooses a stored profile, but OVMCP_CLIENT_SECRET gives credentials from the "
      "environment; " +
          unset + "unset OVMCP_PROFILE to use the environment's");
  // Without an explicit profile the environment's credentials are used, as before.
  EXPECT_EQ(LoadFromEnvironmentOrStore(keyring, both, {}).value().record.ClientID, "env-id");
  // With a profile and empty variables, the profile.
  EXPECT_EQ(
      LoadFromEnvironmentOrStore(keyring, env({{"OVMCP_CLIENT_ID", ""}}), {"eu", kProfileFlag}).value().record.ClientID,
      "eu-id");
}

}  // namespace
}  // namespace ovmcp::credstore
