#include "install/server_name.hpp"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "install/select.hpp"
#include "install/test_support.hpp"
#include "install/uninstall.hpp"
#include "platform/text/quote.hpp"
#include "support/fake_tool.hpp"

namespace ovmcp::install {
namespace {

using testsupport::TempDir;
using Args = std::vector<std::string>;
namespace fs = std::filesystem;

// Contains a space so that quoting shows up in the single-string form.
constexpr const char* kCommand = "/opt/ov mcp/ov-mcp";

// A file agent and the three whose CLIs record the server, each CLI a recording stand-in.
const std::vector<std::string> kAgents = {"cursor", "claude-code", "codex", "factory-droid"};

class ServerNames : public ::testing::Test {
 protected:
  TempDir work;
  TempDir bin;
  TempDir records;
  // PATH holds only `bin`, so no real program of the same name can be started.
  testsupport::ScopedEnv path{"PATH", bin.path()};
  std::ostringstream out, err;

  void SetUp() override {
    for (const char* program : {"claude", "codex", "droid"}) {
      testsupport::installFakeTool(bin.path(), program, {.record = records / program});
    }
  }

  // No homeDir is set, so only agents whose paths derive from baseDir are expected to write files.
  installConfig request(const std::string& agent, const std::string& name) {
    installConfig cfg;
    cfg.agent = agent;
    cfg.command = kCommand;
    cfg.serverName = name;
    cfg.baseDir = work.path();
    cfg.out = &out;
    cfg.err = &err;
    return cfg;
  }

  // What the stand-in of the agent's CLI last ran with; nothing when it did not run.
  Args ran(const std::string& agent) {
    // Any agent other than the two named CLIs maps to "droid"; the fixture only calls this for
    // those three CLI agents.
    const std::string program = agent == "claude-code" ? "claude" : agent == "codex" ? "codex" : "droid";
    const std::string record = records / program;
    if (!fs::exists(record + ".argv")) return {};
    Args args = testsupport::recordedArgs(record);
    // Removing the record means the next call of `ran` reports only later runs.
    fs::remove(record + ".argv");
    return args;
  }
};

TEST_F(ServerNames, AnOptionOrAControlCharacterIsRefusedBeforeAnythingIsWrittenOrRun) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"-x", "invalid --name \"-x\": a server name must not begin with \"-\""},
      {"--help", "invalid --name \"--help\": a server name must not begin with \"-\""},
      {"--scope=user", "invalid --name \"--scope=user\": a server name must not begin with \"-\""},
      {"my\nserver", "invalid --name \"my\\nserver\": a server name must not hold control characters"},
      {"my\x7fserver", "invalid --name \"my\\x7fserver\": a server name must not hold control characters"},
      {"my\xc2\x85server", "invalid --name \"my\\u0085server\": a server name must not hold control characters"},
      {"my\x85server", "invalid --name \"my\\x85server\": a server name must be UTF-8 text"},
  };
  for (const auto& agent : kAgents) {
    for (const auto& [name, want] : cases) {
      // Install and uninstall share the same name check.
      for (auto* run : {&runInstall, &runUninstall}) {
        auto got = (*run)(request(agent, name));
        ASSERT_FALSE(got) << agent << " " << Quote(name);
        EXPECT_EQ(got.error().message(), want) << agent;
        EXPECT_EQ(ran(agent), Args{}) << agent << " " << Quote(name);
      }
    }
  }
  // No output on either stream and no file in the workspace across all refused runs.
  EXPECT_EQ(out.str() + err.str(), "");
  EXPECT_TRUE(fs::is_empty(work.path()));
}

// The lone 0xe9 byte makes the path invalid UTF-8; the message shows it escaped as \xe9.
TEST_F(ServerNames, ACommandPathThatIsNotUTF8IsRefusedBeforeAnythingIsWrittenOrRun) {
  for (const auto& agent : kAgents) {
    installConfig cfg = request(agent, "varnetis");
    cfg.command = "/opt/ov\xe9mcp/ov-mcp";
    auto got = runInstall(cfg);
    ASSERT_FALSE(got) << agent;
    EXPECT_EQ(got.error().message(), "invalid --command \"/opt/ov\\xe9mcp/ov-mcp\": a command path must be UTF-8 text");
    EXPECT_EQ(ran(agent), Args{}) << agent;
  }
  EXPECT_EQ(out.str() + err.str(), "");
  EXPECT_TRUE(fs::is_empty(work.path()));
}

TEST_F(ServerNames, OtherNamesReachTheFileAndTheAgentsCLIAsTheyAre) {
  // Hyphens, underscores and non-ASCII UTF-8 text are all accepted.
  for (const std::string name : {"my-server", "varnetis_2", "caf\xc3\xa9"}) {
    ASSERT_TRUE(runInstall(request("cursor", name))) << name;
    EXPECT_EQ(testsupport::storedEntry(work / ".cursor/mcp.json", "mcpServers", name)["command"], kCommand);
    ASSERT_TRUE(runUninstall(request("cursor", name))) << name;
    // "no entry" means the container is still present but the named member is gone after
    // uninstall.
    EXPECT_EQ(testsupport::storedEntry(work / ".cursor/mcp.json", "mcpServers", name), "no entry");

    // With no tool choice in the request, only "serve" follows the command.
    const std::vector<std::pair<std::string, Args>> added = {
        {"claude-code", {"mcp", "add", name, "--", kCommand, "serve"}},
        {"codex", {"mcp", "add", name, "--", kCommand, "serve"}},
        {"factory-droid", {"mcp", "add", name, "'/opt/ov mcp/ov-mcp' serve"}},
    };
    for (const auto& [agent, args] : added) {
      ASSERT_TRUE(runInstall(request(agent, name))) << agent << " " << name;
      EXPECT_EQ(ran(agent), args);
    }
  }
}

}  // namespace
}  // namespace ovmcp::install
