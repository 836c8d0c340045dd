// The Claude Desktop bundle's manifest against the serve command it starts.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "command_harness.hpp"
#include "commands/bundle_manifest.hpp"
#include "commands/commands.hpp"
#include "credstore/credentials.hpp"

namespace ovmcp::commands {
namespace {

const json::Value& manifest() {
  static const json::Value m = BundleManifest();
  return m;
}

// The settings as the desktop app fills them in: the manifest's defaults, then the user's, as
// text ("true" and "false" for a switch).
std::map<std::string, std::string> settings(const json::Value& chosen) {
  std::map<std::string, std::string> out;
  for (const auto& [key, option] : manifest()["user_config"].items()) {
    const json::Value* value = chosen.contains(key)         ? &chosen[key]
                               : option.contains("default") ? &option["default"]
                                                            : nullptr;
    if (value != nullptr) out[key] = value->is_string() ? value->get<std::string>() : value->dump();
  }
  return out;
}

// `text` with each ${user_config.KEY} replaced, as the desktop app does; a placeholder without
// a setting stays as it is.
std::string substitute(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [key, value] : values) {
    const std::string placeholder = "${user_config." + key + "}";
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
      text.replace(at, placeholder.size(), value);
    }
  }
  return text;
}

std::vector<std::string> toolNames(const json::Value& tools) {
  std::vector<std::string> names;
  for (const auto& t : tools) names.push_back(t["name"].get<std::string>());
  return names;
}

// Starts serve with the manifest's arguments and environment for these settings, asks it for
// its tools and returns their names, or the error.
std::vector<std::string> servedTools(const json::Value& chosen) {
  const auto values = settings(chosen);
  const auto& config = manifest()["server"]["mcp_config"];
  std::vector<std::string> argv;
  for (const auto& arg : config["args"]) argv.push_back(substitute(arg.get<std::string>(), values));
  testsupport::Variables env{{"OVMCP_ALLOW_LOCAL_HTTP", "1"}};
  for (const auto& [name, value] : config["env"].items()) env[name] = substitute(value.get<std::string>(), values);

  cli::Command root;
  root.use = "ov-mcp";
  root.children = {serveCmd(testsupport::testDeps(std::make_shared<keyring::MemoryStore>(), env))};
  std::istringstream in(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"
                        "\n");
  std::ostringstream out, err;
  if (const auto ran = cli::Execute(root, argv, {in, out, err}, Context()); !ran) return {ran.error().message()};
  const auto reply = json::Parse(out.str());
  if (!reply) return {"unparsable: " + out.str()};
  return toolNames((*reply)["result"]["tools"]);
}

const json::Value kCredentials = {{"client_id", "client"}, {"client_secret", "secret"}, {"host", "127.0.0.1:9"}};

TEST(BundleManifest, TheDesktopAppsSettingsStartServeWithTheToolsTheyName) {
  const auto listed = toolNames(manifest()["tools"]);
  json::Value writes = kCredentials, people = kCredentials, emptyHost = kCredentials;
  writes["writes"] = true;
  people["toolsets"] = "people, teams";
  emptyHost["host"] = "";
  // As installed: read-only, every toolset.
  const auto reads = servedTools(kCredentials);
  EXPECT_EQ(reads.size(), 25u) << reads.front();
  EXPECT_EQ(servedTools(writes), listed) << "the manifest lists every tool serve offers, in its order";
  EXPECT_EQ(servedTools(people), (std::vector<std::string>{"PeopleGet", "PeopleList", "PeopleTeam", "PeopleTeamList",
                                                           "PeopleTeamTree", "PersonAppsList"}));
  // An empty host is the default host, as OVMCP_HOST="" means.
  EXPECT_EQ(servedTools(emptyHost), reads);
  // Results are held to a budget in the app, any the setting allows.
  json::Value largest = kCredentials;
  largest["max_result_tokens"] = manifest()["user_config"]["max_result_tokens"]["max"];
  largest["rate_limit_wait"] = manifest()["user_config"]["rate_limit_wait"]["max"];
  EXPECT_EQ(servedTools(largest), reads);
}

TEST(BundleManifest, NoSettingCanReachServeUnfilled) {
  const auto& options = manifest()["user_config"];
  const std::string config = manifest()["server"]["mcp_config"].dump();
  for (const auto& [key, option] : options.items()) {
    // The desktop app leaves a placeholder without a value as it is, and passes an emptied
    // required setting to no one: it does not start the server.
    EXPECT_TRUE(option.contains("default") || option.value("required", false)) << key;
    EXPECT_NE(config.find("${user_config." + key + "}"), std::string::npos) << key << " is asked for but not used";
  }
  for (auto at = config.find("${user_config."); at != std::string::npos; at = config.find("${user_config.", at + 1)) {
    const auto end = config.find('}', at);
    EXPECT_TRUE(options.contains(config.substr(at + 14, end - at - 14))) << config.substr(at, end - at + 1);
  }
  EXPECT_TRUE(options["client_secret"].value("sensitive", false));
  EXPECT_EQ(options["host"]["default"], credstore::ProductionHosts().front());
}

}  // namespace
}  // namespace ovmcp::commands
