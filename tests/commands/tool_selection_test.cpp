// --toolsets and --tools through the command line of serve and install, and `ov-mcp toolsets`.
#include <gtest/gtest.h>

#include <filesystem>

#include "command_harness.hpp"
#include "commands/commands.hpp"
#include "mcpcore/toolsets/sizes.hpp"
#include "mcpcore/toolsets/toolsets.hpp"
#include "platform/json/json.hpp"
#include "support/fake_tool.hpp"

namespace ovmcp::commands {
namespace {

// The result of one command run: success, the error message, captured standard output and standard
// error, and how far standard input was consumed.
struct Run {
  bool ok = false;
  std::string message;
  std::string out;
  std::string err;
  std::streampos read = 0;  // how far standard input was read
};

// The command is wrapped in a root named ov-mcp, so argv starts with the subcommand name (e.g.
// "serve") and not the program path. Input comes from an in-memory stream, so no real standard
// input is touched.
Run execute(const cli::Command& cmd, const std::vector<std::string>& argv, const std::string& input = "") {
  cli::Command root;
  root.use = "ov-mcp";
  root.children = {cmd};
  std::istringstream in(input);
  std::ostringstream out, err;
  const auto result = cli::Execute(root, argv, {in, out, err}, Context());
  Run run{result.has_value(), result ? "" : result.error().message(), out.str(), err.str(), 0};
  // Reading to the end sets the fail flags, and tellg returns -1 while they are set. Clearing them
  // first lets tellg report the true position, which is 0 when nothing was read.
  in.clear();
  run.read = in.tellg();
  return run;
}

// Only the first line of output is parsed, as one JSON-RPC reply, and the tool names are kept in
// reply order. If parsing fails, a one-element vector holding the raw output is returned, so the
// comparison fails and shows it instead of crashing.
std::vector<std::string> listedNames(const std::string& out) {
  const auto reply = json::Parse(out.substr(0, out.find('\n')));
  std::vector<std::string> names;
  if (!reply) return {"unparsable: " + out};
  for (const auto& t : (*reply)["result"]["tools"]) names.push_back(t["name"].get<std::string>());
  return names;
}

// One newline-terminated tools/list request, given as standard input to serve.
constexpr const char* kList = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/list\"}\n";

// Each test gets a fresh in-memory keyring that holds a saved credential record, so serve gets
// past credential loading.
class ServeSelection : public ::testing::Test {
 protected:
  // The record uses a local HTTP host with the local opt-in set to true.
  void SetUp() override { ASSERT_TRUE(credstore::Save(*store, {"client", "secret", "http://127.0.0.1:9", true})); }

  std::shared_ptr<keyring::MemoryStore> store = std::make_shared<keyring::MemoryStore>();
  // This must stay declared after store: members are initialised in declaration order, and serve's
  // dependencies are built from store.
  cli::Command serve = serveCmd(testsupport::testDeps(store));
};

// Case 2 shows write tools appear only with --enable-writes. Case 3 shows the toolsets and tools
// form a union: repeated --tools flags, a duplicated AuditLogLogs and a padded " scim " give each
// name once, in the full list's order.
TEST_F(ServeSelection, ListsOnlyTheChosenToolsInTheFullListsOrder) {
  using V = std::vector<std::string>;
  const struct {
    V argv;
    V want;
  } cases[] = {
      {{"serve", "--toolsets=people"}, {"PeopleGet", "PeopleList", "PersonAppsList"}},
      {{"serve", "--toolsets", "teams", "--enable-writes"},
       {"PeopleDeleteTeam", "PeoplePutTeam", "PeopleTeam", "PeopleTeamList", "PeopleTeamTree"}},
      {{"serve", "--tools=WorkflowsGet,AuditLogLogs", "--toolsets= scim ", "--tools", "AuditLogLogs"},
       {"AuditLogLogs", "ScimResourceTypeGetResourceTypes", "ScimResourceTypeGetUserResourceType", "ScimUserGetUser",
        "ScimUserGetUsers", "WorkflowsGet"}},
      {{"serve", "--enable-writes", "--tools=AssetsDelete"}, {"AssetsDelete"}},
  };
  for (const auto& c : cases) {
    const auto run = execute(serve, c.argv, kList);
    ASSERT_TRUE(run.ok) << run.message;
    // argv[1] is enough to tell the cases apart in a failure.
    EXPECT_EQ(listedNames(run.out), c.want) << c.argv[1];
  }
}

// Calling a tool outside the selection gets the same -32602 "not found" reply as a name that does
// not exist. The command itself still succeeds, because the error is a protocol reply.
TEST_F(ServeSelection, AnUnchosenToolIsRefusedLikeAnUnknownOne) {
  const auto run =
      execute(serve, {"serve", "--toolsets=people"},
              R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"AssetsGet","arguments":{"id":"1"}}})"
              "\n");
  ASSERT_TRUE(run.ok) << run.message;
  EXPECT_EQ(run.out,
            R"({"error":{"code":-32602,"message":"tool 'AssetsGet' not found: tool not found"},"id":2,"jsonrpc":"2.0"})"
            "\n");
}

// Every bad selection fails the command itself: nothing is written to either stream and standard
// input is never read.
TEST_F(ServeSelection, BadNamesFailBeforeAnyTrafficWithNothingOnStandardOutput) {
  using V = std::vector<std::string>;
  const struct {
    V argv;
    std::string start;
  } cases[] = {
      {{"serve", "--toolsets=peple"}, "unknown toolset \"peple\" in --toolsets; valid toolsets: all, applications,"},
      {{"serve", "--toolsets="}, "--toolsets \"\" names no toolset; valid toolsets: all, "},
      {{"serve", "--toolsets", ","}, "--toolsets \",\" names no toolset; valid toolsets: all, "},
      {{"serve", "--toolsets=people", "--toolsets", ""}, "--toolsets \"\" names no toolset"},
      {{"serve", "--toolsets"}, "flag needs an argument: --toolsets; valid values: all, applications, assets,"},
      {{"serve", "--tools"}, "flag needs an argument: --tools; valid values: ApplicationsGet, "},
      {{"serve", "--tools=PeopleGet,assetsget"}, "unknown tool \"assetsget\" in --tools; valid tools: "},
      {{"serve", "--tools=AssetsDelete"}, "\"AssetsDelete\" in --tools is a write tool; add --enable-writes"},
  };
  for (const auto& c : cases) {
    const auto run = execute(serve, c.argv, kList);
    EXPECT_FALSE(run.ok) << c.argv.back();
    EXPECT_TRUE(run.message.starts_with(c.start)) << run.message;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // A read position of 0 proves serve stopped before reading the first request.
    EXPECT_EQ(run.read, 0) << c.argv.back();
  }
  // The command line is checked before the credentials.
  ASSERT_TRUE(store->Delete(credstore::kService, credstore::kAccount));
  EXPECT_TRUE(execute(serve, {"serve", "--toolsets=peple"}, kList).message.starts_with("unknown toolset"));
  EXPECT_EQ(execute(serve, {"serve", "--toolsets=people"}, kList).message, "no credentials stored; run `ov-mcp login`");
}

// The whole message, as users read it: the bad word, every valid name and the likely ones.
TEST_F(ServeSelection, BadNamesAreErrorsThatNameTheWordAndTheValidNames) {
  // The valid toolsets in the order messages print them, with "all" first.
  const std::string toolsets =
      "valid toolsets: all, applications, assets, audit, contracts, people, scim, teams, workflows";
  // The expected list is built from the catalogue, sorted and joined with ", ", so it follows
  // catalogue changes.
  std::vector<std::string> sorted;
  for (const auto& route : mcpcore::toolsets::Catalogue()) sorted.push_back(route.Name);
  std::ranges::sort(sorted);
  std::string tools = "valid tools: ";
  for (std::size_t i = 0; i < sorted.size(); ++i) tools += (i > 0 ? ", " : "") + sorted[i];
  using V = std::vector<std::string>;
  const struct {
    V argv;
    std::string message;
  } cases[] = {
      {{"serve", "--toolsets="}, "--toolsets \"\" names no toolset; " + toolsets},
      {{"serve", "--toolsets=,,"}, "--toolsets \",,\" names no toolset; " + toolsets},
      {{"serve", "--toolsets=people", "--toolsets= , "}, "--toolsets \" , \" names no toolset; " + toolsets},
      {{"serve", "--tools="}, "--tools \"\" names no tool; " + tools},
      {{"serve", "--toolsets=peple"},
       "unknown toolset \"peple\" in --toolsets; " + toolsets + "\n\nDid you mean this?\n\tpeople\n"},
      {{"serve", "--toolsets=People"},
       "unknown toolset \"People\" in --toolsets; " + toolsets + "\n\nDid you mean this?\n\tpeople\n"},
      {{"serve", "--toolsets=people teams"}, "unknown toolset \"people teams\" in --toolsets; " + toolsets},
      {{"serve", "--toolsets=bogus"}, "unknown toolset \"bogus\" in --toolsets; " + toolsets},
      {{"serve", "--toolsets=people", "--tools=AssetList"},
       "unknown tool \"AssetList\" in --tools; " + tools + "\n\nDid you mean this?\n\tAssetsList\n"},
      {{"serve", "--tools=peopleget"},
       "unknown tool \"peopleget\" in --tools; " + tools + "\n\nDid you mean this?\n\tPeopleGet\n\tPeoplePut\n"},
      {{"serve", "--tools=PeopleGet", "--tools=AssetsDelete"},
       "\"AssetsDelete\" in --tools is a write tool; add --enable-writes to expose it"},
      // Toolsets are checked first.
      {{"serve", "--tools=AssetsDelete", "--toolsets=peple"},
       "unknown toolset \"peple\" in --toolsets; " + toolsets + "\n\nDid you mean this?\n\tpeople\n"},
  };
  // The whole message is compared. Suggestions appear for near misses, including case-only ones
  // (People gives people) and up to two names (peopleget). Unrelated words such as "bogus" or
  // "people teams" get none, and the write-tool message carries no name list.
  for (const auto& c : cases) {
    const auto run = execute(serve, c.argv, kList);
    EXPECT_FALSE(run.ok) << c.message;
    EXPECT_EQ(run.message, c.message);
  }
}

// Each of the five agents is tried with every bad flag. The fake programs must not record any
// call, and no per-project config directories may appear.
TEST(InstallSelection, BadNamesWriteNothingAndRunNoAgent) {
  testsupport::TempDir work, bin, records;
  std::filesystem::create_directory(work / ".git");
  testsupport::ScopedCwd cwd(work.path());
  // PATH points only at bin, so the recording fake programs are the only ones found.
  testsupport::ScopedEnv path("PATH", bin.path());
  for (const char* program : {"claude", "codex", "droid"}) {
    // Each fake program appends its arguments under records, named after the program.
    testsupport::installFakeTool(bin.path(), program, {.record = records / program});
  }
  for (const char* agent : {"cursor", "copilot", "claude-code", "codex", "factory"}) {
    for (const std::vector<std::string>& flags : std::vector<std::vector<std::string>>{
             {"--toolsets=peple"}, {"--tools="}, {"--tools=AssetsDelete"}, {"--toolsets", "people teams"}}) {
      std::vector<std::string> argv{"install", agent, "--command", "/bin/ov-mcp"};
      argv.insert(argv.end(), flags.begin(), flags.end());
      // HOME is pointed at the work directory for each run, so any per-user file would land where
      // the final checks look.
      testsupport::ScopedEnv home("HOME", work.path());
      const auto run = execute(installCmd(), argv);
      EXPECT_FALSE(run.ok) << agent << " " << flags[0];
      EXPECT_EQ(run.out, "") << agent;
    }
  }
  // An empty records directory means no fake program ran.
  EXPECT_TRUE(std::filesystem::is_empty(records.path()));
  EXPECT_FALSE(std::filesystem::exists(work / ".cursor"));
  EXPECT_FALSE(std::filesystem::exists(work / ".copilot"));
}

// The recorded serve command line is normalised: --enable-writes comes first and the toolsets are
// trimmed and joined without spaces. Repeated toolsets are dropped, so "teams, people" plus
// "teams" gives "teams,people", and --tools comes last.
TEST(InstallSelection, RegistersTheChoiceAfterServe) {
  testsupport::TempDir work, bin, records;
  std::filesystem::create_directory(work / ".git");
  testsupport::ScopedCwd cwd(work.path());
  testsupport::ScopedEnv path("PATH", bin.path());
  testsupport::installFakeTool(bin.path(), "codex", {.record = records / "codex"});
  const auto run = execute(installCmd(), {"install", "codex", "--command", "/bin/ov-mcp", "--tools", "PeopleGet",
                                          "--toolsets=teams, people", "--enable-writes", "--toolsets=teams"});
  ASSERT_TRUE(run.ok) << run.message;
  EXPECT_EQ(testsupport::recordedArgs(records / "codex"),
            (std::vector<std::string>{"mcp", "add", "varnetis", "--", "/bin/ov-mcp", "serve", "--enable-writes",
                                      "--toolsets=teams,people", "--tools=PeopleGet"}));
}

// In text output each toolset row pads its name to 14 columns before the description. Each tool is
// indented two spaces, and write tools are marked "(write)".
TEST(ToolsetsCommand, ListsEveryToolsetWithItsToolsAndSizes) {
  const auto sizes = mcpcore::toolsets::ToolsetSizes();
  ASSERT_TRUE(sizes);
  const auto text = execute(toolsetsCmd(), {"toolsets"});
  ASSERT_TRUE(text.ok) << text.message;
  for (const auto& set : *sizes) {
    // Example: "people" has 6 characters, so it is followed by 8 spaces.
    EXPECT_NE(text.out.find(std::string(set.name) + std::string(14 - set.name.size(), ' ') +
                            std::string(set.description) + "\n"),
              std::string::npos)
        << set.name;
    for (const auto& t : set.tools) {
      EXPECT_NE(text.out.find("  " + t.name + (t.writes ? "  (write)\n" : "\n")), std::string::npos) << t.name;
    }
  }
  // The "all" row is "all" plus 11 spaces. It pins the totals: 25 read tools, 37 with writes.
  EXPECT_NE(text.out.find("all           read: 25 tools, "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("; with writes: 37 tools, "), std::string::npos);

  const auto run = execute(toolsetsCmd(), {"toolsets", "--json"});
  ASSERT_TRUE(run.ok) << run.message;
  const auto doc = json::Parse(run.out);
  ASSERT_TRUE(doc) << run.out;
  const auto& sets = (*doc)["toolsets"];
  // The JSON lists the toolsets in the same order as ToolsetSizes.
  ASSERT_EQ(sets.size(), sizes->size());
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const auto& want = (*sizes)[i];
    EXPECT_EQ(sets[i]["name"], std::string(want.name));
    EXPECT_EQ(sets[i]["description"], std::string(want.description));
    EXPECT_EQ(sets[i]["bytes"]["read"], want.readBytes);
    EXPECT_EQ(sets[i]["bytes"]["withWrites"], want.allBytes);
    // Tokens are estimated as bytes divided by 4 with integer division: 1003 read bytes give 250.
    EXPECT_EQ(sets[i]["tokens"]["read"], want.readBytes / 4);
    ASSERT_EQ(sets[i]["tools"].size(), want.tools.size());
    for (std::size_t j = 0; j < want.tools.size(); ++j) {
      // Each tool object holds exactly a name and a writes flag.
      EXPECT_EQ(sets[i]["tools"][j], json::Value({{"name", want.tools[j].name}, {"writes", want.tools[j].writes}}));
    }
  }
}

}  // namespace
}  // namespace ovmcp::commands
