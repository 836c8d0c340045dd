#include <gtest/gtest.h>

#include "command_harness.hpp"
#include "fake_token_api.hpp"

namespace ovmcp::commands {
namespace {

using testsupport::CommandRun;
using testsupport::runCommand;
using testsupport::storedRecord;

// The first production host: the default the host prompt offers and the host stored when none is
// given.
const std::string P = credstore::ProductionHosts()[0];
// A secret distinctive enough that finding it in any output proves a leak.
constexpr const char* kCanary = "CANARY-s3cr3t-9f1c";

class LoginTest : public ::testing::Test {
 protected:
  std::shared_ptr<keyring::MemoryStore> store = std::make_shared<keyring::MemoryStore>();
  CredentialDeps deps = testsupport::testDeps(store);
  testsupport::TempDir bin;

  CommandRun login(std::map<std::string, std::string, std::less<>> flags, const std::string& input = "") {
    return runCommand(loginCmd(deps), std::move(flags), input);
  }
  void consoleAnswers(Result<std::string> line) {
    deps.readSecretLine = [line] { return line; };
  }
  // A `kv` on PATH that records its arguments and input, says something on standard error,
  // then prints `out` and exits with `status`.
  void fakeKv(const std::string& out, int status = 0) {
    // Arguments are recorded to bin/kv and input to bin/kv.stdin; the stderr text checks that the
    // tool's own messages are not passed on.
    testsupport::installFakeTool(bin.path(), "kv",
                                 {.record = bin / "kv", .out = out, .err = "kv noise on stderr\n", .exit = status});
  }
};

TEST_F(LoginTest, StdinAndKvAreMutuallyExclusiveBeforeAnythingIsRead) {
  std::istringstream in("secret\n");
  const auto run = runCommand(loginCmd(deps), {{"client-secret-stdin", "true"}, {"client-secret-kv", ""}}, in);
  EXPECT_EQ(run.outcome(), "--client-secret-stdin and --client-secret-kv are mutually exclusive");
  EXPECT_EQ(run.err, "");
  // The position is still 0, so the conflict is reported before a single byte of input is read.
  EXPECT_EQ(in.tellg(), 0);
}

TEST_F(LoginTest, StdinModeNeedsAClientID) {
  EXPECT_EQ(login({{"client-secret-stdin", "true"}}, "secret\n").outcome(),
            "--client-id is required with --client-secret-stdin");
}

// Only the line end is stripped in stdin mode: the two leading spaces and the trailing space stay
// in the stored secret, and the second line is left unread.
TEST_F(LoginTest, StdinModeReadsOneLineAndLeavesTheRest) {
  std::istringstream in(std::string("  ") + kCanary + " \r\nnext line\n");
  const auto run =
      runCommand(loginCmd(deps), {{"client-id", "id"}, {"client-secret-stdin", "true"}, {"no-verify", "true"}}, in);
  ASSERT_EQ(run.outcome(), "ok");
  EXPECT_EQ(storedRecord(*store),
            R"({"client_id":"id","client_secret":"  )" + std::string(kCanary) + R"( ","host":")" + P + "\"}");
  EXPECT_EQ(run.out, "Saved credentials for " + P + "\n");
  EXPECT_EQ(run.err, "") << "no prompt in stdin mode";
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, "next line");
}

TEST_F(LoginTest, StdinModeWithEmptyInputHasNoSecret) {
  EXPECT_EQ(login({{"client-id", "id"}, {"client-secret-stdin", "true"}}, "").outcome(),
            "client id and secret are required");
  EXPECT_EQ(storedRecord(*store), "<none>");
}

// "s3cr\xff" "et" is split so the hex escape stops at ff; 0xff never occurs in UTF-8, and 0xc3
// followed by '(' lacks its continuation byte.
TEST_F(LoginTest, TextThatIsNotUTF8IsRefusedBeforeAnyRequest) {
  testsupport::FakeTokenAPI api;
  const struct {
    std::string id, secret, want;
  } cases[] = {
      {"id",
       "s3cr\xff"
       "et",
       "client secret is not valid UTF-8"},
      {"\xc3(d", "secret", "client id is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    const auto run = login(
        {{"client-id", c.id}, {"client-secret-stdin", "true"}, {"host", api.origin()}, {"allow-local-http", "true"}},
        c.secret + "\n");
    EXPECT_EQ(run.outcome(), c.want);
    EXPECT_EQ(run.out + run.err, "");
  }
  // Both checks come before any token request or save.
  EXPECT_EQ(api.tokenRequests, 0);
  EXPECT_EQ(storedRecord(*store), "<none>");
}

TEST_F(LoginTest, PromptsForIdHostAndSecret) {
  // Unlike stdin mode, the console answer is trimmed, so the stored secret has no spaces.
  consoleAnswers(std::string("  ") + kCanary + "  ");
  // " my-id " is trimmed and the empty second line takes the default host P; the prompts go to
  // standard error, with a line break after the secret prompt.
  const auto run = login({{"no-verify", "true"}}, " my-id \n\n");
  ASSERT_EQ(run.outcome(), "ok");
  EXPECT_EQ(run.err, "Client ID: Host [" + P + "]: Client secret: \n");
  EXPECT_EQ(storedRecord(*store),
            R"({"client_id":"my-id","client_secret":")" + std::string(kCanary) + R"(","host":")" + P + "\"}");
}

TEST_F(LoginTest, HostAnswerIsTrimmedAndNormalised) {
  consoleAnswers(std::string(kCanary));
  const std::string second = credstore::ProductionHosts()[1];
  // The scheme and surrounding spaces are dropped, so the bare host is saved.
  const auto run = login({{"client-id", "id"}, {"no-verify", "true"}}, "  https://" + second + "  \n");
  ASSERT_EQ(run.outcome(), "ok");
  EXPECT_EQ(run.out, "Saved credentials for " + second + "\n");
}

TEST_F(LoginTest, ConsoleFailureIsReportedAfterALineBreak) {
  consoleAnswers(Fail("inappropriate ioctl for device"));
  const auto run = login({{"client-id", "id"}, {"host", P}});
  EXPECT_EQ(run.outcome(), "reading secret: inappropriate ioctl for device");
  // The prompt is ended with a line break before the error is returned.
  EXPECT_EQ(run.err, "Client secret: \n");
}

TEST_F(LoginTest, KvSuppliesTheSecretWithoutAHostPrompt) {
  // The trailing CR LF and empty line are trimmed from the tool's output.
  fakeKv(std::string(kCanary) + "\r\n\n");
  testsupport::ScopedEnv path("PATH", bin.path());
  const auto run = login({{"client-secret-kv", "kv://vault/item"}, {"no-verify", "true"}}, "kv-id\n");
  ASSERT_EQ(run.outcome(), "ok");
  // Only the client id is prompted for; the host takes its default without a prompt.
  EXPECT_EQ(run.err, "Client ID: ") << "the tool's own stderr is not shown";
  EXPECT_EQ(testsupport::recordedArgs(bin / "kv"), (std::vector<std::string>{"read", "kv://vault/item"}));
  // kv is run as `kv read <reference>` with empty input, so login's own standard input never
  // reaches it.
  EXPECT_EQ(testsupport::readFile(bin / "kv.stdin"), "");
  EXPECT_EQ(storedRecord(*store),
            R"({"client_id":"kv-id","client_secret":")" + std::string(kCanary) + R"(","host":")" + P + "\"}");
}

TEST_F(LoginTest, KvFailuresHaveTheirOwnMessages) {
  testsupport::ScopedEnv path("PATH", bin.path());
  const std::map<std::string, std::string, std::less<>> flags = {{"client-id", "id"}, {"client-secret-kv", "ref"}};
  // PATH holds only the empty bin, so no kv is found; each following call installs a differently
  // behaving kv.
  EXPECT_EQ(login(flags).outcome(), "Kestrova CLI executable \"kv\" not found in PATH");
  fakeKv("\n\r\n");
  EXPECT_EQ(login(flags).outcome(), "Kestrova CLI returned an empty client secret");
  fakeKv(std::string(kCanary) + "\n", 3);
  EXPECT_EQ(login(flags).outcome(), "reading client secret with Kestrova CLI: exit status 3");
  EXPECT_EQ(login({{"client-id", "id"}, {"client-secret-kv", ""}}).outcome(),
            "--client-secret-kv requires a Kestrova item reference");
  EXPECT_EQ(storedRecord(*store), "<none>");
}

TEST_F(LoginTest, LocalHostNeedsTheOptInBeforeAnyTokenRequest) {
  testsupport::FakeTokenAPI api;
  consoleAnswers(std::string(kCanary));
  const auto run = login({{"client-id", "id"}, {"host", api.origin()}});
  // A loopback origin without allow-local-http is refused before any token request is made.
  EXPECT_TRUE(run.outcome().starts_with("host \"" + api.origin() + "\" is not an allowed production host"));
  EXPECT_EQ(api.tokenRequests, 0);
}

TEST_F(LoginTest, VerifiesByMintingATokenThenSaves) {
  testsupport::FakeTokenAPI api;
  consoleAnswers(std::string(kCanary));
  const auto run = login({{"client-id", "id"}, {"host", api.origin()}, {"allow-local-http", "true"}});
  ASSERT_EQ(run.outcome(), "ok");
  EXPECT_EQ(run.err, "Client secret: \nVerifying credentials against " + api.origin() + "...\n");
  EXPECT_EQ(run.out, "Saved credentials for " + api.origin() + "\n");
  EXPECT_EQ(api.tokenRequests, 1);
  EXPECT_EQ(storedRecord(*store), R"({"client_id":"id","client_secret":")" + std::string(kCanary) + R"(","host":")" +
                                      api.origin() + R"(","allow_local_http":true})");
}

TEST_F(LoginTest, FailedVerificationStoresNothing) {
  testsupport::FakeTokenAPI api;
  api.token = {401, "application/json", R"({"error":"invalid_client","error_description":"unknown client"})"};
  ASSERT_TRUE(store->Set(credstore::kService, credstore::kAccount, "earlier"));
  consoleAnswers(std::string(kCanary));
  const auto run = login({{"client-id", "id"}, {"host", api.origin()}, {"allow-local-http", "true"}});
  EXPECT_EQ(run.outcome(),
            "credential verification failed (use --no-verify to skip): could not obtain a token: oauth2: "
            "\"invalid_client\" \"unknown client\"");
  // A failed verification leaves the earlier record in place.
  EXPECT_EQ(storedRecord(*store), "earlier");
}

TEST_F(LoginTest, NoVerifyMakesNoRequest) {
  testsupport::FakeTokenAPI api;
  consoleAnswers(std::string(kCanary));
  const auto run =
      login({{"client-id", "id"}, {"host", api.origin()}, {"allow-local-http", "true"}, {"no-verify", "true"}});
  ASSERT_EQ(run.outcome(), "ok");
  EXPECT_EQ(run.err, "Client secret: \n");
  EXPECT_EQ(api.tokenRequests, 0);
}

TEST_F(LoginTest, TheSecretNeverReachesAnyOutput) {
  testsupport::FakeTokenAPI api;
  // The server echoes the secret in its error body, to check that response text containing it is
  // not relayed.
  api.token = {500, "text/plain", std::string("echo ") + kCanary};
  consoleAnswers(std::string(kCanary));
  // Local verification failure, a plain-http production host, an empty client id and a successful
  // save without verification.
  const std::map<std::string, std::string, std::less<>> cases[] = {
      {{"client-id", "id"}, {"host", api.origin()}, {"allow-local-http", "true"}},
      {{"client-id", "id"}, {"host", "http://" + P}},
      {{"client-id", ""}, {"host", P}},
      {{"client-id", "id"}, {"host", P}, {"no-verify", "true"}},
  };
  for (const auto& flags : cases) {
    // "\n" answers any prompt with an empty line.
    const auto run = login(flags, "\n");
    EXPECT_EQ(run.out.find(kCanary), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find(kCanary), std::string::npos) << run.err;
    EXPECT_EQ(run.outcome().find(kCanary), std::string::npos) << run.outcome();
  }
}

}  // namespace
}  // namespace ovmcp::commands
