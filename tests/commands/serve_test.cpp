#include <gtest/gtest.h>
#include <signal.h>
#ifndef _WIN32
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <atomic>
#include <set>
#include <thread>

#include "auth/auth.hpp"
#include "command_harness.hpp"
#include "mcpcore/register.hpp"
#include "mcpcore/tools/read_routes.hpp"
#include "platform/json/json.hpp"
#include "platform/mcp/stdio.hpp"
#include "platform/sys/condition.hpp"
#include "support/fake_api.hpp"
#include "support/local_server.hpp"
#include "support/pipes.hpp"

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
    return runCommand(serveCmd(deps), flags, input);
  }

  testsupport::FakeApi api;
  std::shared_ptr<keyring::MemoryStore> store = std::make_shared<keyring::MemoryStore>();
  CredentialDeps deps = testsupport::testDeps(store);
};

TEST_F(ServeTest, FailsBeforeReadingInputWhenNothingIsStored) {
  ASSERT_TRUE(store->Delete(credstore::kService, credstore::kAccount));
  std::istringstream in(call(1, "tools/list"));
  const auto run = runCommand(serveCmd(deps), {}, in);
  EXPECT_EQ(run.outcome(), "no credentials stored; run `ov-mcp login`");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(in.tellg(), 0);
}

TEST_F(ServeTest, FailsBeforeReadingInputForARecordThatNoLongerLoads) {
  ASSERT_TRUE(store->Set(credstore::kService, credstore::kAccount, R"({"client_id":"c","host":"http://localhost:1"})"));
  std::istringstream in(call(1, "tools/list"));
  const auto run = runCommand(serveCmd(deps), {}, in);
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
  deps.lookupEnv = testsupport::lookupIn({{"OVMCP_CLIENT_ID", "env-client"},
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
  deps.lookupEnv = testsupport::lookupIn({{"OVMCP_CLIENT_ID", "env-client"}, {"OVMCP_CLIENT_SECRET", ""}});
  std::istringstream in(call(1, "tools/list"));
  const auto run = runCommand(serveCmd(deps), {}, in);
  EXPECT_EQ(
      run.outcome(),
      "OVMCP_CLIENT_ID is set but OVMCP_CLIENT_SECRET is empty; set both to use credentials from the environment");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(in.tellg(), 0);
}

TEST_F(ServeTest, RefusesAParallelCountOutsideOneToSixteenBeforeReadingInput) {
  for (const std::string value : {"0", "17", "-1", "x", "", "1.5", " 2", "016", "99999999999"}) {
    std::istringstream in(call(1, "tools/list"));
    const auto run = runCommand(serveCmd(deps), {{"parallel", value}}, in);
    EXPECT_EQ(run.outcome(),
              "invalid argument \"" + value + "\" for \"--parallel\" flag: want a whole number from 1 to 16");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(in.tellg(), 0);
  }
  for (const std::string value : {"1", "16"}) {
    const auto run = runCommand(serveCmd(deps), {{"parallel", value}}, call(1, "tools/list"));
    EXPECT_EQ(run.outcome(), "ok") << value;
    EXPECT_EQ(replies(run.out).size(), 1u) << value;
  }
}

// Many calls at once through the real HTTP client and token source: one token request for
// all of them, and no more connections than calls running at once.
TEST(ServeParallel, CallsStartingTogetherShareOneTokenAndAtMostNConnections) {
  constexpr int kParallel = 4;
  constexpr int kCalls = 24;
  testsupport::FakeApi api({.keepAliveSeconds = 2});
  api.RequireBearer(testsupport::TokenEndpoint().accessToken);
  std::mutex mu;
  std::condition_variable cv;
  int waiting = 0;
  api.Handle("GET", "/api/apps/v1/*", [&](const httplib::Request& req, httplib::Response& res) {
    {  // the first calls meet here, so that they surely overlap
      std::unique_lock lock(mu);
      ++waiting;
      cv.notify_all();
      cv.wait_for(lock, std::chrono::seconds(5), [&] { return waiting >= kParallel; });
    }
    res.set_content(R"({"id":")" + req.path.substr(13) + R"("})", "application/json; charset=utf-8");
  });
  auto provider = auth::Provider(Context(), {"test-client", "test-secret", api.BaseURL(), true});
  ASSERT_TRUE(provider);
  auto server = mcpcore::NewServer("0.1.0");
  ASSERT_TRUE(mcpcore::Register(server.get(), *provider, mcpcore::tools::ReadRoutes()));

  testsupport::Pipe in, out;
  std::string input;
  for (int i = 0; i < kCalls; ++i) {
    input += call(i, "tools/call", R"({"name":"ApplicationsGet","arguments":{"appId":"a)" + std::to_string(i) + "\"}}");
  }
  in.write(input);
  std::set<std::string> texts;
  std::thread reader([&] {
    std::string buf;
    char chunk[4096];
    while (static_cast<int>(texts.size()) < kCalls) {
      const long n = testsupport::readFd(out.r, chunk, sizeof chunk);
      if (n <= 0) break;
      buf.append(chunk, static_cast<std::size_t>(n));
      for (std::size_t nl; (nl = buf.find('\n')) != std::string::npos; buf.erase(0, nl + 1)) {
        texts.insert(json::Parse(buf.substr(0, nl)).value()["result"]["content"][0]["text"].get<std::string>());
      }
    }
    in.closeWrite();  // every call answered: end of input ends serving
  });
  std::ostringstream err;
  auto served = mcp::ServeFds(*server, Context(), in.r, out.w, err, {.parallel = kParallel});
  reader.join();
  ASSERT_TRUE(served) << served.error().message();
  ASSERT_EQ(texts.size(), static_cast<std::size_t>(kCalls));
  EXPECT_TRUE(texts.contains(R"({"id":"a7"})"));
  EXPECT_EQ(api.TokenRequests(), 1);
  EXPECT_LE(api.Connections(), kParallel);
  EXPECT_EQ(err.str(), "");
}

#ifndef _WIN32
// A signal ends serving within 2 seconds while the token request hangs, in either mode: the
// call waiting for it gives up, and so does the request once nobody waits for it.
TEST(ServeSignal, EndsServingWithinTwoSecondsWhileTheTokenRequestHangs) {
  for (const char* parallel : {"1", "2"}) {
    std::mutex mu;
    sys::Condition changed;
    bool arrived = false, released = false;
    httplib::Server tokens;
    tokens.Post("/connect/token", [&](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mu);
      arrived = true;
      changed.NotifyAll();
      changed.Wait(lock, Context().WithTimeout(std::chrono::minutes(1)), [&] { return released; });
      res.status = 503;
    });
    std::optional<testsupport::LocalServer> running(tokens);
    auto store = std::make_shared<keyring::MemoryStore>();
    const std::string origin = "http://127.0.0.1:" + std::to_string(running->port());
    ASSERT_TRUE(credstore::Save(*store, {"serve-client", kCanary, origin, true}));

    testsupport::CommandRun run;
    std::thread serving([&] {
      run = runCommand(serveCmd(testsupport::testDeps(store)), {{"parallel", parallel}},
                       call(1, "tools/call", R"({"name":"ApplicationsList"})"));
    });
    {
      std::unique_lock lock(mu);
      changed.Wait(lock, [&] { return arrived; });
    }
    const auto signalled = std::chrono::steady_clock::now();
    kill(getpid(), SIGTERM);
    serving.join();
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2)) << parallel;
    {
      std::lock_guard lock(mu);
      released = true;
      changed.NotifyAll();
    }
    EXPECT_EQ(run.outcome(), "context canceled") << parallel;
    EXPECT_EQ(run.out, "") << parallel;
  }
}

// A signal ends serving within 2 seconds in either mode when the client has stopped reading:
// three calls' replies of about 200 KB each fill standard output, the write waiting for room
// gives up, and nothing more is written, so no reply reaches the pipe whole.
TEST(ServeSignal, EndsServingWithinTwoSecondsWhileTheClientReadsNothing) {
  for (const int parallel : {1, 4}) {
    testsupport::FakeApi api;
    api.AddCannedRoutes(200 * 1024);
    api.RequireBearer(testsupport::TokenEndpoint().accessToken);
    auto provider = auth::Provider(Context(), {"test-client", "test-secret", api.BaseURL(), true});
    ASSERT_TRUE(provider);
    auto server = mcpcore::NewServer("0.1.0");
    ASSERT_TRUE(mcpcore::Register(server.get(), *provider, mcpcore::tools::ReadRoutes()));

    testsupport::Pipe in, out;  // `in` stays open: only the signal ends serving
    for (int id = 1; id <= 3; ++id) in.write(call(id, "tools/call", R"({"name":"AuditLogLogs"})"));
    std::atomic<bool> returned = false;  // early, by a fault: no signal then
    std::chrono::steady_clock::time_point signalled;
    std::thread killer([&] {
      // The first reply is on its way and the pipe nearly full: the writer waits for room.
      for (int queued = 0; !returned && (api.Requests().empty() || queued < 48 * 1024);) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ioctl(out.r, FIONREAD, &queued);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      signalled = std::chrono::steady_clock::now();
      if (!returned) kill(getpid(), SIGTERM);
    });
    std::ostringstream err;
    auto served = mcp::ServeFds(*server, Context(), in.r, out.w, err, {.parallel = parallel});
    const auto ended = std::chrono::steady_clock::now();
    returned = true;
    killer.join();
    EXPECT_LT(ended - signalled, std::chrono::seconds(2)) << parallel;
    ASSERT_FALSE(served) << parallel;
    EXPECT_EQ(served.error().message(), "context canceled") << parallel;
    EXPECT_EQ(err.str().find("Error handling message"), std::string::npos) << err.str();
    out.closeWrite();
    const std::string written = testsupport::readAll(out.r);
    EXPECT_GT(written.size(), 0u) << parallel;
    EXPECT_EQ(written.find('\n'), std::string::npos) << parallel;
  }
}
#endif

}  // namespace
}  // namespace ovmcp::commands
