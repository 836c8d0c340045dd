#include "install/server_entries.hpp"

namespace ovmcp::install {
namespace {

using Kind = jsonc::Value::Kind;

const jsonc::Value* member(const jsonc::Value& object, std::string_view name) {
  for (const auto& m : object.members) {
    if (m.name.text() == name) return &m.value;
  }
  return nullptr;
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
  ServerEntry e{.name = m.name.text()};
  const jsonc::Value* command = member(m.value, "command");
  if (shape == CommandShape::List) {
    auto words = texts(*command);
    if (!words || words->empty()) {
      e.problem = "its \"command\" is not a list of texts beginning with the program";
      return e;
    }
    e.command = words->front();
    e.args.assign(words->begin() + 1, words->end());
    return e;
  }
  if (command->kind != Kind::String) {
    e.problem = "its \"command\" is not a text";
    return e;
  }
  e.command = command->text();
  if (const jsonc::Value* args = member(m.value, "args")) {
    auto words = texts(*args);
    if (!words) {
      e.problem = "its \"args\" is not a list of texts";
      return e;
    }
    e.args = std::move(*words);
  }
  return e;
}

}  // namespace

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
