#include <gtest/gtest.h>

#include "command_harness.hpp"
#include "fake_token_api.hpp"

namespace ovmcp::commands {
namespace {

using testsupport::runCommand;

constexpr const char* kCanary = "CANARY-s3cr3t-77ab";

class StatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 2030-01-31T08:05:00Z; tokens of 3600 s then expire at 10:05 local time.
    deps.auth.clock = [] { return std::chrono::system_clock::from_time_t(1896077100); };
    ASSERT_TRUE(credstore::Save(*store, {"my-client", kCanary, api.origin(), true}));
  }
  testsupport::CommandRun status() { return runCommand(statusCmd(deps)); }
  std::string head() const { return "Host:      " + api.origin() + "\nClient ID: my-client\n"; }

  testsupport::FakeTokenAPI api;
  std::shared_ptr<keyring::MemoryStore> store = std::make_shared<keyring::MemoryStore>();
  CredentialDeps deps = testsupport::testDeps(store);
  testsupport::ScopedEnv tz{"TZ", "CET-1"};
};

TEST_F(StatusTest, ShowsHostClientTokenScopesAndPing) {
  api.token.body = R"({"access_token":"tok","token_type":"bearer","expires_in":3600,"scope":"apps:read users:read"})";
  const auto run = status();
  ASSERT_EQ(run.outcome(), "ok");
  EXPECT_EQ(run.out, head() +
                         "Token:     ok (expires 2030-01-31T10:05:00+01:00)\n"
                         "Scopes:    apps:read users:read\n"
                         "API:       ok (GET /api/apps/v1 -> 200)\n");
  EXPECT_EQ(api.tokenRequests, 2) << "the ping's client mints a token of its own";
  EXPECT_EQ(api.lastPing(), "Bearer tok | application/json | 1");
}

TEST_F(StatusTest, LeavesOutEmptyOrMissingScopesAndShowsTheZeroInstantWithoutLifetime) {
  for (const std::string body :
       {R"({"access_token":"t"})", R"({"access_token":"t","scope":""})", R"({"access_token":"t","scope":["a"]})"}) {
    api.token.body = body;
    const auto run = status();
    ASSERT_EQ(run.outcome(), "ok") << body;
    EXPECT_EQ(run.out,
              head() + "Token:     ok (expires 0001-01-01T00:00:00Z)\nAPI:       ok (GET /api/apps/v1 -> 200)\n")
        << body;
  }
}

TEST_F(StatusTest, ReportsA204Ping) {
  api.ping = {204, "", ""};
  const auto run = status();
  ASSERT_EQ(run.outcome(), "ok");
  EXPECT_TRUE(run.out.ends_with("API:       ok (GET /api/apps/v1 -> 204)\n")) << run.out;
}

TEST_F(StatusTest, ShowsTheFirst2048BytesOfARefusal) {
  const std::string body = std::string(2048, 'a') + std::string(2952, 'b');
  api.ping = {403, "text/plain", body};
  const auto run = status();
  EXPECT_EQ(run.outcome(), "API returned 403: " + body.substr(0, 2048));
  EXPECT_EQ(run.out, head() + "Token:     ok (expires 2030-01-31T10:05:00+01:00)\n");
}

TEST_F(StatusTest, ServerTextCannotSteerTheTerminal) {
  api.token.body = R"({"access_token":"tok","expires_in":3600,"scope":"apps:read\u001b]0;owned\u0007\u001b[2J"})";
  const auto run = status();
  ASSERT_EQ(run.outcome(), "ok");
  EXPECT_NE(run.out.find("Scopes:    apps:read\\x1b]0;owned\\a\\x1b[2J\n"), std::string::npos) << run.out;
}

TEST_F(StatusTest, StopsAfterTwoLinesWhenNoTokenComes) {
  api.token = {401, "application/json", R"({"error":"invalid_client"})"};
  const auto run = status();
  EXPECT_EQ(run.outcome(), "failed to obtain token: oauth2: \"invalid_client\"");
  EXPECT_EQ(run.out, head());
  EXPECT_EQ(api.pings, 0);
}

TEST_F(StatusTest, NeverShowsTheSecret) {
  api.token = {500, "text/plain", std::string("leaked ") + kCanary};
  auto run = status();
  EXPECT_EQ(run.outcome().find(kCanary), std::string::npos) << run.outcome();
  EXPECT_EQ(run.out.find(kCanary), std::string::npos);
  api.token = {200, "application/json", R"({"access_token":"t"})"};
  api.ping = {500, "text/plain", kCanary};
  run = status();
  EXPECT_EQ(run.out.find(kCanary), std::string::npos);
}

class StatusFromEnvironmentTest : public StatusTest {
 protected:
  static constexpr const char* kEnvSecret = "CANARY-env-s3cr3t-status";
  testsupport::CommandRun statusWith(testsupport::Variables more) {
    testsupport::Variables vars = {{"OVMCP_CLIENT_ID", "env-client"},
                                   {"OVMCP_CLIENT_SECRET", kEnvSecret},
                                   {"OVMCP_HOST", api.origin()},
                                   {"OVMCP_ALLOW_LOCAL_HTTP", "1"}};
    for (auto& [name, value] : more) vars[name] = value;
    deps.lookupEnv = testsupport::lookupIn(std::move(vars));
    return status();
  }
};

TEST_F(StatusFromEnvironmentTest, SaysTheCredentialsCameFromTheEnvironmentAndUsesThem) {
  const auto run = statusWith({});
  ASSERT_EQ(run.outcome(), "ok");
  EXPECT_EQ(run.out, "Host:      " + api.origin() +
                         "\nClient ID: env-client\n"
                         "Source:    environment (OVMCP_CLIENT_ID)\n"
                         "Token:     ok (expires 2030-01-31T10:05:00+01:00)\n"
                         "API:       ok (GET /api/apps/v1 -> 200)\n");
  // Basic base64("env-client:CANARY-env-s3cr3t-status")
  EXPECT_EQ(api.lastTokenAuthorization(), "Basic ZW52LWNsaWVudDpDQU5BUlktZW52LXMzY3IzdC1zdGF0dXM=");
}

TEST_F(StatusFromEnvironmentTest, RedactsTheSecretWhenTheAPIEchoesIt) {
  api.token = {401, "application/json",
               std::string(R"({"error":"invalid_client","error_description":"bad secret )") + kEnvSecret + "\"}"};
  const auto run = statusWith({});
  EXPECT_EQ(run.outcome(), "failed to obtain token: oauth2: \"invalid_client\" \"bad secret [redacted]\"");
  EXPECT_EQ(run.out.find(kEnvSecret), std::string::npos);
}

TEST_F(StatusFromEnvironmentTest, RefusesBadValuesBeforeAnyRequest) {
  const std::map<std::string, std::pair<testsupport::Variables, std::string>> cases = {
      {"host with a path",
       {{{"OVMCP_HOST", api.origin() + "/api"}},
        "OVMCP_HOST: host \"" + api.origin() + "/api\" must not include a path"}},
      {"local host without the opt-in",
       {{{"OVMCP_ALLOW_LOCAL_HTTP", ""}},
        "OVMCP_HOST: host \"" + api.origin() +
            "\" is not an allowed production host (expected one of: " + credstore::ProductionHostList() + ")"}},
      {"secret with a line break",
       {{{"OVMCP_CLIENT_SECRET", std::string(kEnvSecret) + "\n"}}, "OVMCP_CLIENT_SECRET contains a control character"}},
      {"secret alone",
       {{{"OVMCP_CLIENT_ID", ""}},
        "OVMCP_CLIENT_SECRET is set but OVMCP_CLIENT_ID is empty; set both "
        "to use credentials from the environment"}},
  };
  for (const auto& [what, c] : cases) {
    const auto run = statusWith(c.first);
    EXPECT_EQ(run.outcome(), c.second) << what;
    EXPECT_EQ(run.out, "") << what;
  }
  EXPECT_EQ(api.tokenRequests, 0);
  EXPECT_EQ(api.pings, 0);
}

TEST(StatusWithoutCredentials, PrintsNothing) {
  auto store = std::make_shared<keyring::MemoryStore>();
  const auto cmd = statusCmd(testsupport::testDeps(store));
  EXPECT_EQ(cmd.aliases, std::vector<std::string>{"doctor"});
  const auto run = runCommand(cmd);
  EXPECT_EQ(run.outcome(), "no credentials stored; run `ov-mcp login`");
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace ovmcp::commands
