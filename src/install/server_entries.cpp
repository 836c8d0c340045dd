/*
 * Reads an agent's JSON servers object into ServerEntry values. ServerEntries walks each member. A
 * member that is not an object gets a problem, and an object without "command" is skipped. Every
 * other member goes through entry(). In the TextAndArgs shape entry() gathers a WrittenCommand and
 * judges it with CheckEntry, the check shared with the TOML reader. In the List shape it checks
 * the list itself.
 */
#include "install/server_entries.hpp"

namespace ovmcp::install {
namespace {

using Kind = jsonc::Value::Kind;

const jsonc::Value* member(const jsonc::Value& object, std::string_view name) {
  const jsonc::Member* m = object.Find(name);
  return m != nullptr ? &m->value : nullptr;
}

// The texts of an array of texts; nothing for anything else.
std::optional<std::vector<std::string>> texts(const jsonc::Value& v) {
  if (v.kind != Kind::Array) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& e : v.elements) {
    if (e.kind != Kind::String) return std::nullopt;
    out.push_back(e.text());
  }
  return out;
}

ServerEntry entry(const jsonc::Member& m, CommandShape shape) {
  // Never null: ServerEntries calls entry only for members that have "command".
  const jsonc::Value& command = *member(m.value, "command");
  if (shape == CommandShape::List) {
    auto words = texts(command);
    if (!words || words->empty()) {
      return {.name = m.name.text(), .problem = "its \"command\" is not a list of texts beginning with the program"};
    }
    // ["ov-mcp", "serve", "-v"] gives command "ov-mcp" and args ["serve", "-v"]. An empty list, or
    // one holding a non-text element, gives the problem above.
    return {.name = m.name.text(), .command = words->front(), .args = {words->begin() + 1, words->end()}};
  }
  WrittenCommand written;
  if (command.kind == Kind::String) written.command = command.text();
  // "args" that is present but not a list of texts leaves hasArgs true with args empty, which
  // CheckEntry reports.
  if (const jsonc::Value* args = member(m.value, "args")) {
    written.hasArgs = true;
    written.args = texts(*args);
  }
  return CheckEntry(m.name.text(), std::move(written));
}

}  // namespace

ServerEntry CheckEntry(std::string name, WrittenCommand written) {
  ServerEntry e{.name = std::move(name)};
  // The command is checked first, so a bad "args" goes unreported while the command is not a text.
  if (!written.command) {
    e.problem = "its \"command\" is not a text";
    return e;
  }
  e.command = std::move(written.command);
  // A missing "args" is no problem and leaves args empty.
  if (written.hasArgs && !written.args) {
    e.problem = "its \"args\" is not a list of texts";
  } else if (written.args) {
    e.args = std::move(*written.args);
  }
  return e;
}

std::vector<ServerEntry> ServerEntries(const jsonc::Value& servers, CommandShape shape) {
  std::vector<ServerEntry> entries;
  if (servers.kind != Kind::Object) return entries;
  for (const auto& m : servers.members) {
    if (m.value.kind != Kind::Object) {
      entries.push_back({.name = m.name.text(), .problem = "the entry is not an object"});
    } else if (member(m.value, "command") != nullptr) {
      entries.push_back(entry(m, shape));
    }
  }
  return entries;
}

}  // namespace ovmcp::install
