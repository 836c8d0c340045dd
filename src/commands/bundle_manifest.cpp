/*
 * Builds the bundle's manifest.json as one JSON value. It holds the server entry that starts
 * serve, with flags and environment filled in from the user's settings. It also holds the settings
 * the desktop app asks for and the tool list taken from the catalogue. The desktop app replaces
 * the ${user_config.*} placeholders in the server entry with the values stored under userConfig's
 * keys, so both must use the same key names.
 */
#include "commands/bundle_manifest.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "build_config.hpp"
#include "credstore/credentials.hpp"
#include "credstore/environment.hpp"
#include "mcpcore/rate_limit.hpp"
#include "mcpcore/result_budget.hpp"
#include "mcpcore/toolsets/toolsets.hpp"
#include "platform/sys/env.hpp"

namespace ovmcp::commands {
namespace {

using mcpcore::toolsets::Catalogue;

// This is the per-result token budget offered as the default; userConfig declares mcpcore's
// minimum and maximum beside it as the setting's range.
constexpr std::size_t kBundleResultTokens = 20000;
// The app gives up on a tool call after a minute or so: the wait leaves room for the requests.
constexpr std::size_t kBundleRateLimitWait = 20;

// Every setting shares these three keys; callers add required, sensitive, default, min or max to
// the returned object afterwards.
json::Value setting(std::string type, std::string title, std::string description) {
  return {{"type", std::move(type)}, {"title", std::move(title)}, {"description", std::move(description)}};
}

// What the desktop app asks for when the bundle is installed; it keeps a `sensitive` value in
// the system's credential store and hands it to the program only in its environment.
json::Value userConfig() {
  json::Value clientID = setting("string", "Client ID", "The client ID of a Varnetis API client.");
  clientID["required"] = true;
  json::Value secret = setting("string", "Client secret", "The client secret of that API client.");
  secret["required"] = true;
  secret["sensitive"] = true;
  json::Value host = setting(
      "string", "Host", "The Varnetis host of your organisation, one of: " + credstore::ProductionHostList() + ".");
  // Using front() assumes the production host list is never empty.
  host["default"] = credstore::ProductionHosts().front();
  json::Value writes = setting("boolean", "Allow changes",
                               "Also offer the tools that create, change and delete records. Off: read-only tools.");
  writes["default"] = false;
  std::string names;
  // Joins the toolset names with a comma and a space, so sets a and b give "a, b"; the first name
  // gets no separator because names is still empty at that point.
  for (const auto& set : mcpcore::toolsets::Toolsets()) names += (names.empty() ? "" : ", ") + std::string(set.name);
  json::Value toolsets =
      setting("string", "Toolsets",
              "\"all\", or the areas of the API to offer, separated by commas: " + names + ". Empty stops the server.");
  toolsets["default"] = std::string(mcpcore::toolsets::kAll);
  // A chat app keeps every result in the conversation: results held to a budget by default.
  json::Value budget =
      setting("number", "Result size limit",
              "The most tokens one tool result may take: a list page too large comes with fewer "
              "records, anything else too large is cut with a note. From " +
                  std::to_string(mcpcore::kMinResultTokens) + " to " + std::to_string(mcpcore::kMaxResultTokens) + ".");
  budget["default"] = kBundleResultTokens;
  budget["min"] = mcpcore::kMinResultTokens;
  budget["max"] = mcpcore::kMaxResultTokens;
  json::Value wait = setting("number", "Rate limit wait",
                             "How many seconds a tool call may wait when the API says too many requests came "
                             "at once, before it answers with the API's error and when to try again. From " +
                                 std::to_string(mcpcore::kMinRateLimitWait) + " to " +
                                 std::to_string(mcpcore::kMaxRateLimitWait) + ".");
  wait["default"] = kBundleRateLimitWait;
  wait["min"] = mcpcore::kMinRateLimitWait;
  wait["max"] = mcpcore::kMaxRateLimitWait;
  // These keys are the names that the ${user_config.*} placeholders in BundleManifest refer to.
  return {{"client_id", clientID}, {"client_secret", secret},     {"host", host},           {"writes", writes},
          {"toolsets", toolsets},  {"max_result_tokens", budget}, {"rate_limit_wait", wait}};
}

// Every tool, in name order as tools/list gives them.
json::Value tools() {
  std::vector<std::pair<std::string, std::string>> named;
  for (const auto& route : Catalogue()) {
    const auto tool = route.NewTool();
    // Tools that are not read-only carry a note matching the Allow changes setting, since they are
    // offered only when writes are enabled.
    named.emplace_back(
        tool.name, !route.ReadOnlyHint ? tool.description + " (Offered when changes are allowed.)" : tool.description);
  }
  // Pairs sort by name first and then by description, so the list follows the name order of
  // tools/list.
  std::ranges::sort(named);
  json::Value out = json::Value::array();
  for (const auto& [name, description] : named) out.push_back({{"name", name}, {"description", description}});
  return out;
}

}  // namespace

json::Value BundleManifest() {
  // Only Windows gets a different file name and platform string; every other system uses
  // sys::OSName as its platform as it stands.
  const bool windows = sys::OSName() == "windows";
  const std::string program = windows ? "ov-mcp.exe" : "ov-mcp";
  const std::string platform = windows ? "win32" : std::string(sys::OSName());
  // ${__dirname} is the bundle's folder, where the program sits at the root under the same name as
  // entry_point.
  json::Value mcpConfig{
      {"command", "${__dirname}/" + program},
      {"args",
       {"serve", "--enable-writes=${user_config.writes}", "--toolsets=${user_config.toolsets}",
        "--max-result-tokens=${user_config.max_result_tokens}", "--rate-limit-wait=${user_config.rate_limit_wait}"}},
      {"env",
       {{credstore::kEnvClientID, "${user_config.client_id}"},
        {credstore::kEnvClientSecret, "${user_config.client_secret}"},
        {credstore::kEnvHost, "${user_config.host}"}}},
  };
  // The compatibility list names only this build's platform, so a manifest built on one system
  // declares a bundle for that system alone.
  return {
      {"manifest_version", "0.4"},
      {"name", "ov-mcp"},
      {"display_name", "Varnetis"},
      {"version", std::string(build::kVersion)},
      {"description",
       "The Varnetis API as tools: applications, users, contracts, devices, people, teams, audit log and workflows."},
      {"long_description",
       "Each tool call is one authenticated request to the Varnetis REST API with the API client you give. "
       "The tools only read unless you allow changes; choose toolsets to offer fewer tools."},
      {"author", {{"name", "The ov-mcp developers"}}},
      {"license", "MIT"},
      {"server", {{"type", "binary"}, {"entry_point", program}, {"mcp_config", std::move(mcpConfig)}}},
      {"tools", tools()},
      {"compatibility", {{"platforms", {platform}}}},
      {"user_config", userConfig()},
  };
}

}  // namespace ovmcp::commands
