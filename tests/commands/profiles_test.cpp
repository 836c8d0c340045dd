// Named profiles through the commands: each record its own entry, chosen by --profile or
// OVMCP_PROFILE, listed from the store, and never mixed with another's.
#include <gtest/gtest.h>

#include "command_harness.hpp"
#include "fake_token_api.hpp"
#include "platform/json/json.hpp"
#include "platform/text/base64.hpp"
#include "support/fake_api.hpp"

namespace ovmcp::commands {
namespace {

using testsupport::runCommand;
using testsupport::Variables;

const std::string P = credstore::ProductionHosts()[0];
const std::string EU = credstore::ProductionHosts()[1];
constexpr const char* kCanary = "CANARY-s3cr3t-profiles";

using Flags = std::map<std::string, std::string, std::less<>>;

// A command's flags and environment, and the one line it refuses them with.
struct RefusalCase {
  Flags flags;
  Variables vars;
  std::string want;
};

class Profiles : public ::testing::Test {
 protected:
  std::shared_ptr<keyring::MemoryStore> store = std::make_shared<keyring::MemoryStore>();

  CredentialDeps deps(Variables vars = {}) { return testsupport::testDeps(store, std::move(vars)); }
  std::string entry(const std::string& profile) {
    auto s = store->Get(credstore::kService, credstore::AccountOf(profile));
    return s ? *s : "<none>";
  }
  std::map<std::string, std::string> everyEntry() {
    std::map<std::string, std::string> all;
    const auto accounts = store->Accounts(credstore::kService).value();
    for (const auto& account : accounts) {
      all[account] = store->Get(credstore::kService, account).value();
    }
    return all;
  }
  testsupport::CommandRun login(Flags flags, Variables vars = {}) {
    flags["client-secret-stdin"] = "true";
    flags["no-verify"] = "true";
    return runCommand(loginCmd(deps(std::move(vars))), std::move(flags), std::string(kCanary) + "\n");
  }
};

TEST_F(Profiles, ABadNameIsRefusedBeforeAnyPromptReadOrWrite) {
  ASSERT_EQ(login({{"client-id", "d"}}).outcome(), "ok");
  const auto before = everyEntry();
  const RefusalCase cases[] = {
      {{{"profile", "EU"}}, {}, "invalid profile name \"EU\" (--profile)"},
      {{{"profile", ""}}, {{"OVMCP_PROFILE", "eu"}}, "invalid profile name \"\" (--profile)"},
      {{{"profile", "-eu"}}, {}, "invalid profile name \"-eu\" (--profile)"},
      {{}, {{"OVMCP_PROFILE", "e u"}}, "invalid profile name \"e u\" (OVMCP_PROFILE)"},
  };
  const std::string rule = std::string(": a profile name is ") + credstore::kProfileNameRule;
  for (const auto& c : cases) {
    for (const auto& cmd :
         {loginCmd(deps(c.vars)), logoutCmd(deps(c.vars)), statusCmd(deps(c.vars)), serveCmd(deps(c.vars))}) {
      std::istringstream in("secret\n");
      const auto run = runCommand(cmd, c.flags, in);
      EXPECT_EQ(run.outcome(), c.want + rule) << cmd.use;
      EXPECT_EQ(run.out + run.err, "") << cmd.use;
      EXPECT_EQ(in.tellg(), 0) << cmd.use;
    }
  }
  EXPECT_EQ(everyEntry(), before);
}

TEST_F(Profiles, LoginStatusAndLogoutKeepEachProfileToItself) {
  testsupport::FakeTokenAPI api;
  ASSERT_EQ(login({{"client-id", "default-id"}, {"host", api.origin()}, {"allow-local-http", "true"}}).outcome(), "ok");
  const std::string defaultEntry = entry("");
  const auto eu = login({{"client-id", "eu-id"}, {"host", EU}, {"profile", "eu"}});
  ASSERT_EQ(eu.outcome(), "ok");
  EXPECT_EQ(eu.out, "Saved credentials for " + EU + " (profile eu)\n");
  // The variable chooses when the flag is absent; the flag wins over it.
  ASSERT_EQ(
      login({{"client-id", "us-id"}, {"host", api.origin()}, {"allow-local-http", "true"}}, {{"OVMCP_PROFILE", "us"}})
          .outcome(),
      "ok");
  ASSERT_EQ(login({{"client-id", "lab-id"}, {"profile", "lab"}}, {{"OVMCP_PROFILE", "us"}}).outcome(), "ok");
  EXPECT_EQ(entry(""), defaultEntry) << "no profile's login touches the default record";
  EXPECT_EQ(entry("eu"),
            R"({"client_id":"eu-id","client_secret":")" + std::string(kCanary) + R"(","host":")" + EU + "\"}");
  EXPECT_EQ(entry("lab"),
            R"({"client_id":"lab-id","client_secret":")" + std::string(kCanary) + R"(","host":")" + P + "\"}");

  const auto plain = runCommand(statusCmd(deps()));
  ASSERT_EQ(plain.outcome(), "ok");
  EXPECT_TRUE(plain.out.starts_with("Host:      " + api.origin() +
                                    "\nClient ID: default-id\nProfiles:  default, eu, lab, us\nToken:     ok"))
      << plain.out;
  const auto us = runCommand(statusCmd(deps()), {{"profile", "us"}});
  ASSERT_EQ(us.outcome(), "ok");
  EXPECT_TRUE(us.out.starts_with("Profile:   us\nHost:      " + api.origin() + "\nClient ID: us-id\nToken:     ok"))
      << us.out;
  EXPECT_EQ(runCommand(statusCmd(deps({{"OVMCP_PROFILE", "us"}}))).out, us.out);

  const auto out = runCommand(logoutCmd(deps()), {{"profile", "eu"}});
  ASSERT_EQ(out.outcome(), "ok");
  EXPECT_EQ(out.out, "Credentials removed (profile eu)\n");
  EXPECT_EQ(entry("eu"), "<none>");
  EXPECT_EQ(entry(""), defaultEntry);
  EXPECT_NE(entry("us"), "<none>");
  EXPECT_EQ(runCommand(statusCmd(deps()), {{"profile", "eu"}}).outcome(),
            "no credentials stored for profile eu; run `ov-mcp login --profile eu`");
  ASSERT_EQ(runCommand(logoutCmd(deps())).outcome(), "ok");
  EXPECT_EQ(runCommand(statusCmd(deps())).outcome(),
            "no credentials stored; run `ov-mcp login` (stored profiles: lab, us; check one with `ov-mcp status "
            "--profile NAME`)");
}

TEST_F(Profiles, WithoutProfilesStatusSaysWhatItAlwaysSaid) {
  EXPECT_EQ(runCommand(statusCmd(deps())).outcome(), "no credentials stored; run `ov-mcp login`");
}

TEST_F(Profiles, AFailedLoginLeavesEveryRecordAsItWas) {
  testsupport::FakeTokenAPI api;
  api.token = {401, "application/json", R"({"error":"invalid_client"})"};
  ASSERT_EQ(login({{"client-id", "d"}}).outcome(), "ok");
  ASSERT_EQ(login({{"client-id", "x-old"}, {"profile", "x"}}).outcome(), "ok");
  ASSERT_EQ(login({{"client-id", "y"}, {"profile", "y"}}).outcome(), "ok");
  const auto before = everyEntry();
  const auto run = runCommand(loginCmd(deps()),
                              {{"client-id", "x-new"},
                               {"client-secret-stdin", "true"},
                               {"host", api.origin()},
                               {"allow-local-http", "true"},
                               {"profile", "x"}},
                              "wrong\n");
  EXPECT_TRUE(run.outcome().starts_with("credential verification failed")) << run.outcome();
  EXPECT_EQ(everyEntry(), before);
}

TEST_F(Profiles, ListsNameHostAndClientIDFromTheStoreNeverASecret) {
  auto none = runCommand(profilesCmd(deps()), {{"json", "true"}});
  ASSERT_EQ(none.outcome(), "ok");
  EXPECT_EQ(none.out, "[]\n");
  EXPECT_EQ(runCommand(profilesCmd(deps())).out,
            "No credentials stored; run `ov-mcp login` or `ov-mcp login --profile NAME`\n");

  ASSERT_EQ(login({{"client-id", "default-id"}}).outcome(), "ok");
  ASSERT_EQ(login({{"client-id", "eu-id"}, {"host", EU}, {"profile", "eu"}}).outcome(), "ok");
  ASSERT_TRUE(store->Set(credstore::kService, "credentials:broken", "not json"));
  ASSERT_TRUE(store->Set(credstore::kService, "someone-else", "{}"));
  const auto json = runCommand(profilesCmd(deps()), {{"json", "true"}});
  ASSERT_EQ(json.outcome(), "ok");
  const std::string broken = "decoding stored credentials: invalid JSON at offset 2";
  EXPECT_EQ(json.out, R"([{"client_id":"default-id","host":")" + P + R"(","name":"default"},)" +
                          R"({"name":"broken","problem":")" + broken + R"("},)" + R"({"client_id":"eu-id","host":")" +
                          EU + R"(","name":"eu"}])" + "\n");
  const auto table = runCommand(profilesCmd(deps()));
  ASSERT_EQ(table.outcome(), "ok");
  const auto pad = [](std::string s) {
    s.resize(std::max(P.size(), EU.size()) + 2, ' ');  // the longest host and two spaces
    return s;
  };
  EXPECT_EQ(table.out, "PROFILE  " + pad("HOST") + "CLIENT ID\ndefault  " + pad(P) + "default-id\nbroken   " +
                           pad("-") + "-  (" + broken + ")\neu       " + pad(EU) + "eu-id\n");
  EXPECT_EQ((json.out + table.out).find(kCanary), std::string::npos);
}

// What serve's token and API requests carry, read from everything each fake API received.
class ServeProfiles : public Profiles {
 protected:
  struct Client {
    std::string id, secret, token;
  };
  void SetUp() override {
    for (const auto& [api, client, profile] : {std::tuple{&eu, &euClient, "eu"}, std::tuple{&us, &usClient, "us"}}) {
      testsupport::TokenEndpoint token;
      token.clientId = client->id;
      token.clientSecret = client->secret;
      token.accessToken = client->token;
      api->SetToken(token);
      api->AddCannedRoutes(1024);
      ASSERT_TRUE(credstore::Save(*store, {client->id, client->secret, api->BaseURL(), true}, profile));
    }
  }
  std::string call(const std::string& appId) {
    return R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"ApplicationsGet","arguments":{"appId":")" +
           appId + "\"}}}\n";
  }
  static std::string basic(const Client& c) {
    return "Basic " + base64::Encode(c.id + ":" + c.secret);  // ids and secrets that need no form escape
  }
  // Every request the API received carries this client alone, and there was at least one of each kind.
  static void onlyFrom(const testsupport::FakeApi& api, const Client& c, const std::string& name) {
    const auto tokens = api.TokenRequestsReceived();
    const auto calls = api.Requests();
    EXPECT_FALSE(tokens.empty()) << name;
    EXPECT_FALSE(calls.empty()) << name;
    const std::string host = api.BaseURL().substr(7);
    for (const auto& r : tokens) {
      EXPECT_EQ(r.Header("Authorization"), basic(c)) << name;
      EXPECT_EQ(r.Header("Host"), host) << name;
    }
    for (const auto& r : calls) {
      EXPECT_EQ(r.Header("Authorization"), "Bearer " + c.token) << name << " " << r.target;
      EXPECT_EQ(r.Header("Host"), host) << name;
    }
  }

  testsupport::FakeApi eu, us;
  Client euClient{"eu-client", "eu-secret-1", "eu-token"}, usClient{"us-client", "us-secret-2", "us-token"};
};

TEST_F(ServeProfiles, EachProfileReachesItsOwnAPIWithItsOwnClientAlone) {
  ASSERT_TRUE(credstore::Save(*store, {"default-client", kCanary, P, false}));
  const auto euRun = runCommand(serveCmd(deps()), {{"profile", "eu"}}, call("app-eu"));
  ASSERT_EQ(euRun.outcome(), "ok");
  EXPECT_EQ(euRun.out.find("isError"), std::string::npos) << euRun.out;
  const auto usRun = runCommand(serveCmd(deps({{"OVMCP_PROFILE", "us"}})), {}, call("app-us"));
  ASSERT_EQ(usRun.outcome(), "ok");
  EXPECT_EQ(usRun.out.find("isError"), std::string::npos) << usRun.out;
  onlyFrom(eu, euClient, "eu");
  onlyFrom(us, usClient, "us");
  EXPECT_EQ(eu.Requests().front().path, "/api/apps/v1/app-eu");
  EXPECT_EQ(us.Requests().front().path, "/api/apps/v1/app-us");
}

TEST_F(ServeProfiles, AMissingProfileOrCredentialsInTheEnvironmentStopServeBeforeInput) {
  const RefusalCase cases[] = {
      {{{"profile", "lab"}}, {}, "no credentials stored for profile lab; run `ov-mcp login --profile lab`"},
      {{{"profile", "eu"}},
       {{"OVMCP_CLIENT_ID", "env-id"}, {"OVMCP_CLIENT_SECRET", "env-secret"}},
       "--profile eu chooses a stored profile, but OVMCP_CLIENT_ID gives credentials from the environment; unset "
       "OVMCP_CLIENT_ID and OVMCP_CLIENT_SECRET to use the profile, or drop --profile to use the environment's"},
      {{},
       {{"OVMCP_PROFILE", "us"}, {"OVMCP_CLIENT_ID", "env-id"}, {"OVMCP_CLIENT_SECRET", "env-secret"}},
       "OVMCP_PROFILE=us chooses a stored profile, but OVMCP_CLIENT_ID gives credentials from the environment; unset "
       "OVMCP_CLIENT_ID and OVMCP_CLIENT_SECRET to use the profile, or unset OVMCP_PROFILE to use the environment's"},
  };
  for (const auto& c : cases) {
    std::istringstream in(call("x"));
    const auto run = runCommand(serveCmd(deps(c.vars)), c.flags, in);
    EXPECT_EQ(run.outcome(), c.want);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(in.tellg(), 0);
  }
  EXPECT_EQ(eu.TokenRequests() + us.TokenRequests(), 0);
}

}  // namespace
}  // namespace ovmcp::commands
