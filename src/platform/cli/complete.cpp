#include "platform/cli/complete.hpp"

#include <algorithm>
#include <set>

#include "platform/cli/args.hpp"

namespace ovmcp::cli {
namespace {

// "value", or "value<TAB>description" with the description's first line.
std::string candidate(const std::string& value, std::string_view description) {
  std::string d(description.substr(0, description.find('\n')));
  std::ranges::replace(d, '\t', ' ');
  return d.empty() ? value : value + "\t" + d;
}

void addChildren(const Command& cmd, std::string_view prefix, std::vector<std::string>& out) {
  std::vector<const Command*> children;
  for (const auto& c : cmd.children) {
    if (c.Name().starts_with(prefix)) children.push_back(&c);
  }
  std::ranges::sort(children, {}, &Command::Name);
  for (const Command* c : children) out.push_back(candidate(c->Name(), c->shortHelp));
}

void addFlags(const Command& cmd, const std::set<std::string, std::less<>>& given, std::string_view prefix,
              std::vector<std::string>& out) {
  std::vector<Flag> flags{HelpFlag(cmd)};
  for (const auto& f : cmd.flags) {
    if (!f.hidden) flags.push_back(f);
  }
  std::ranges::sort(flags, {}, &Flag::name);
  for (const auto& f : flags) {
    if (given.contains(f.name)) continue;
    const std::string name = "--" + f.name;
    if (name.starts_with(prefix)) out.push_back(candidate(name, f.help));
    if (f.name == "help" && std::string_view("-h").starts_with(prefix)) out.push_back(candidate("-h", f.help));
  }
}

}  // namespace

std::vector<std::string> Complete(const Command& root, const Command* help, std::vector<std::string> words) {
  const std::string current = words.empty() ? std::string() : words.back();
  if (!words.empty()) words.pop_back();

  // Walk the finished words as the parser would: flags (and their values), subcommands,
  // then positional arguments.
  const Command* cmd = &root;
  std::vector<std::string> args;
  std::set<std::string, std::less<>> given;
  bool afterDashes = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (afterDashes) {
      args.push_back(w);
    } else if (w == "--") {
      afterDashes = true;
    } else if (w.size() > 1 && w[0] == '-') {
      if (const Flag* f = FindFlag(*cmd, w)) given.insert(f->name);
      // A flag's value is free text: nothing to offer when the cursor is on it.
      if (TakesNextValue(*cmd, w) && ++i == words.size()) return {};
    } else if (!cmd->children.empty()) {
      if (w.empty()) continue;
      cmd = FindChild(*cmd, w);
      if (cmd == nullptr) return {};
      given.clear();
    } else {
      args.push_back(w);
    }
  }

  std::vector<std::string> out;
  if (!afterDashes && current.starts_with("-")) {
    addFlags(*cmd, given, current, out);
  } else if (!cmd->children.empty()) {
    if (!afterDashes) addChildren(*cmd, current, out);
  } else if (cmd == help) {
    const Command* topic = &root;
    for (const auto& a : args) {
      topic = FindChild(*topic, a);
      if (topic == nullptr) return {};
    }
    addChildren(*topic, current, out);
  } else if (!cmd->maxArgs || args.size() < static_cast<std::size_t>(*cmd->maxArgs)) {
    for (const auto& v : cmd->validArgs) {
      if (v.starts_with(current)) out.push_back(v);
    }
  }
  return out;
}

}  // namespace ovmcp::cli
