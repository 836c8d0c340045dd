#include <gtest/gtest.h>

#include "command_harness.hpp"
#include "platform/json/json.hpp"
#include "support/fake_api.hpp"

namespace ovmcp::commands {
namespace {

using testsupport::runCommand;

constexpr const char* kCanary = "CANARY-s3cr3t-serve";

std::string call(int id, const std::string& method, const std::string& params = "{}") {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":")" + method + R"(","params":)" + params +
         "}\n";
}

// The replies, one JSON value per output line.
std::vector<json::Value> replies(const std::string& out) {
  std::vector<json::Value> all;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) all.push_back(json::Parse(line).value());
  return all;
}

class ServeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TokenEndpoint token;
    token.clientId = "serve-client";
    token.clientSecret = kCanary;
    api.SetToken(token);
    api.RequireBearer(token.accessToken);
    api.AddCannedRoutes(1024);
    ASSERT_TRUE(credstore::Save(*store, {"serve-client", kCanary, api.BaseURL(), true}));
  }

  testsupport::CommandRun serve(const std::string& input, bool writes = false) {
    std::map<std::string, std::string, std::less<>> flags;
    if (writes) flags["enable-writes"] = "true";
    return runCommand(serveCmd(env), flags, input);
  }

  testsupport::FakeApi api;
  std::shared_ptr<keyring::MemoryStore> store = std::make_shared<keyring::MemoryStore>();
  CredentialEnv env = testsupport::testEnv(store);
};

TEST_F(ServeTest, FailsBeforeReadingInputWhenNothingIsStored) {
  ASSERT_TRUE(store->Delete(credstore::kService, credstore::kAccount));
  std::istringstream in(call(1, "tools/list"));
  const auto run = runCommand(serveCmd(env), {}, in);
  EXPECT_EQ(run.outcome(), "no credentials stored; run `ov-mcp login`");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(in.tellg(), 0);
}

TEST_F(ServeTest, FailsBeforeReadingInputForARecordThatNoLongerLoads) {
  ASSERT_TRUE(store->Set(credstore::kService, credstore::kAccount, R"({"client_id":"c","host":"http://localhost:1"})"));
  std::istringstream in(call(1, "tools/list"));
  const auto run = runCommand(serveCmd(env), {}, in);
  EXPECT_TRUE(run.outcome().starts_with("validating stored credentials: local HTTP host")) << run.outcome();
  EXPECT_EQ(in.tellg(), 0);
}

TEST_F(ServeTest, OffersTheReadToolsOrAllToolsWithWrites) {
  for (const bool writes : {false, true}) {
    const auto run = serve(call(1, "tools/list"), writes);
    ASSERT_EQ(run.outcome(), "ok");
    const auto all = replies(run.out);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["result"]["tools"].size(), writes ? 37u : 25u);
  }
  const auto refused = replies(serve(call(2, "tools/call", R"({"name":"AssetsDelete","arguments":{"id":"a1"}})")).out);
  EXPECT_EQ(refused.at(0)["error"]["code"], -32602);
  EXPECT_EQ(refused.at(0)["error"]["message"], "tool 'AssetsDelete' not found: tool not found");
}

TEST_F(ServeTest, MintsTheFirstTokenOnTheFirstToolCallAndReusesIt) {
  const auto run = serve(
      call(1, "initialize",
           R"({"protocolVersion":"2025-03-26","capabilities":{},"clientInfo":{"name":"t","version":"1"}})") +
          call(2, "tools/list") + call(3, "tools/call", R"({"name":"ApplicationsGet","arguments":{"appId":"app-7"}})") +
          call(4, "tools/call", R"({"name":"AssetsDelete","arguments":{"id":"a1"}})"),
      true);
  ASSERT_EQ(run.outcome(), "ok");
  const auto all = replies(run.out);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0]["result"]["serverInfo"]["version"], "0.1.0");
  EXPECT_EQ(all[2]["result"]["content"][0]["text"], R"({"id":"app-7","name":"App app-7"})");
  EXPECT_NE(all[3]["result"]["content"][0]["text"].get<std::string>().find(R"("method":"DELETE")"), std::string::npos);
  EXPECT_EQ(api.TokenRequests(), 1);
  EXPECT_EQ(api.Requests().size(), 2u);
  EXPECT_EQ(run.out.find(kCanary), std::string::npos);
  EXPECT_EQ(run.err.find(kCanary), std::string::npos);
}

TEST_F(ServeTest, MakesNoRequestUntilAToolIsCalled) {
  const auto run = serve(call(1, "ping") + call(2, "tools/list"));
  ASSERT_EQ(run.outcome(), "ok");
  EXPECT_EQ(api.TokenRequests(), 0);
  EXPECT_TRUE(api.Requests().empty());
}

TEST_F(ServeTest, ATokenFailureBecomesAnErrorResultAndServingGoesOn) {
  testsupport::TokenEndpoint refusing;
  refusing.status = 401;
  refusing.body = std::string(R"({"error":"invalid_client","error_description":")") + kCanary + "\"}";
  api.SetToken(refusing);
  const auto run =
      serve(call(1, "tools/call", R"({"name":"ApplicationsGet","arguments":{"appId":"x"}})") + call(2, "ping"));
  ASSERT_EQ(run.outcome(), "ok");
  const auto all = replies(run.out);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]["result"]["isError"], true);
  const auto text = all[0]["result"]["content"][0]["text"].get<std::string>();
  EXPECT_TRUE(text.starts_with("request failed: ")) << text;
  EXPECT_NE(text.find("oauth2: \"invalid_client\" \"[redacted]\""), std::string::npos) << text;
  EXPECT_TRUE(api.Requests().empty()) << "no API request without a token";
}

TEST_F(ServeTest, TakesTheCredentialsFromTheEnvironmentWhenBothAreSet) {
  const std::string envSecret = "CANARY-env-s3cr3t-serve";
  testsupport::TokenEndpoint token;
  token.clientId = "env-client";
  token.clientSecret = envSecret;
  api.SetToken(token);
  // The stored record names another client, which the token endpoint would refuse.
  env.lookupEnv = testsupport::lookupIn({{"OVMCP_CLIENT_ID", "env-client"},
                                         {"OVMCP_CLIENT_SECRET", envSecret},
                                         {"OVMCP_HOST", api.BaseURL()},
                                         {"OVMCP_ALLOW_LOCAL_HTTP", "1"}});
  const auto run = serve(call(1, "tools/call", R"({"name":"ApplicationsGet","arguments":{"appId":"app-3"}})"));
  ASSERT_EQ(run.outcome(), "ok");
  const auto all = replies(run.out);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["result"]["content"][0]["text"], R"({"id":"app-3","name":"App app-3"})");
  EXPECT_EQ(api.TokenRequests(), 1);
  EXPECT_EQ(run.out.find(envSecret), std::string::npos);
  EXPECT_EQ(run.err, "");
}

TEST_F(ServeTest, FailsBeforeReadingInputWhenTheEnvironmentHoldsHalfAPair) {
  env.lookupEnv = testsupport::lookupIn({{"OVMCP_CLIENT_ID", "env-client"}, {"OVMCP_CLIENT_SECRET", ""}});
  std::istringstream in(call(1, "tools/list"));
  const auto run = runCommand(serveCmd(env), {}, in);
  EXPECT_EQ(
      run.outcome(),
      "OVMCP_CLIENT_ID is set but OVMCP_CLIENT_SECRET is empty; set both to use credentials from the environment");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(in.tellg(), 0);
}

}  // namespace
}  // namespace ovmcp::commands
