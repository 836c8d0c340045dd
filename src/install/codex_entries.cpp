// Codex's config.toml, read with toml++ as a header-only library (the one file that includes
// it) and without exceptions, so a parse failure is a value like every other error here.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "install/server_entries.hpp"
#include "platform/text/chars.hpp"

namespace ovmcp::install {
namespace {

// The texts of an array of texts; nothing for anything else.
std::optional<std::vector<std::string>> texts(const toml::node& n) {
  const toml::array* list = n.as_array();
  if (list == nullptr) return std::nullopt;
  std::vector<std::string> out;
  for (const toml::node& e : *list) {
    const auto* s = e.as_string();
    if (s == nullptr) return std::nullopt;
    out.push_back(s->get());
  }
  return out;
}

ServerEntry entry(std::string name, const toml::table& server) {
  WrittenCommand written;
  if (const auto* command = server["command"].as_string()) written.command = command->get();
  if (const toml::node* args = server.get("args")) {
    written.hasArgs = true;
    written.args = texts(*args);
  }
  return CheckEntry(std::move(name), std::move(written));
}

}  // namespace

Result<std::vector<ServerEntry>> CodexServerEntries(std::string_view text) {
  toml::parse_result doc = toml::parse(text);
  if (!doc) {
    const auto& err = doc.error();
    return Fail("line " + std::to_string(err.source().begin.line) + ", column " +
                std::to_string(err.source().begin.column) + ": " + text::LowerFirst(std::string(err.description())));
  }
  std::vector<ServerEntry> entries;
  const toml::table* servers = doc.table()["mcp_servers"].as_table();
  if (servers == nullptr) return entries;
  for (const auto& [name, node] : *servers) {
    const toml::table* server = node.as_table();
    if (server == nullptr) {
      entries.push_back({.name = std::string(name.str()), .problem = "the entry is not a table"});
    } else if (server->contains("command")) {
      entries.push_back(entry(std::string(name.str()), *server));
    }
  }
  return entries;
}

}  // namespace ovmcp::install
