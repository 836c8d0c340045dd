/*
 * Computes completion candidates by replaying the finished words as the parser reads them, using
 * FindFlag, TakesNextValue and FindChild. The replay finds the current command, the flags already
 * given and the positional arguments. It then adds candidates of exactly one kind for the word
 * under the cursor: a flag's values, flags, subcommands, help topics or the command's validArgs.
 */
#include "platform/cli/complete.hpp"

#include <algorithm>
#include <set>

#include "platform/cli/args.hpp"
#include "platform/cli/list_flag.hpp"

namespace ovmcp::cli {
namespace {

// "value", or "value<TAB>description" with the description's first line.
std::string candidate(const std::string& value, std::string_view description) {
  std::string d(description.substr(0, description.find('\n')));
  // A tab separates the value from its description in each output line, so a tab left inside the
  // description would split the line at the wrong place.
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
  // The help switch is added here because it is not in cmd.flags. Hidden flags are left out, and
  // the sort keeps the output order stable.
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

// The flag's candidates for its value `typed`, each written after `prefix`. In a list, only
// the name after the last comma is completed, and names already in the list are left out.
void addValues(const Flag& flag, std::string_view prefix, std::string_view typed, std::vector<std::string>& out) {
  std::string head(prefix);
  std::set<std::string_view, std::less<>> already;
  if (flag.list) {
    // Example: typed "people, ass" has its last comma at index 6, so done is "people,", people
    // goes into already and head ends in "people,". The leading space then moves to head, and
    // "ass" is what names must start with, so a candidate assets comes out as "people, assets".
    const auto comma = typed.rfind(',');
    if (comma != std::string_view::npos) {
      const std::string_view done = typed.substr(0, comma + 1);
      for (const auto name : SplitList(done)) already.insert(name);
      head += done;
      typed.remove_prefix(comma + 1);
    }
    while (!typed.empty() && typed.front() == ' ') {
      head += ' ';
      typed.remove_prefix(1);
    }
  }
  const std::vector<std::string> candidates = flag.completions ? flag.completions() : flag.candidates;
  for (const auto& c : candidates) {
    // Only the name before the tab is matched. The full candidate, with its description, is what
    // gets written.
    const std::string_view name = std::string_view(c).substr(0, c.find('\t'));
    if (name.starts_with(typed) && !already.contains(name)) out.push_back(head + c);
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
      const Flag* f = FindFlag(*cmd, w);
      if (f != nullptr) given.insert(f->name);
      // The cursor is on the flag's value: its candidates, if it has any (free text has none).
      if (TakesNextValue(*cmd, w) && ++i == words.size()) {
        std::vector<std::string> out;
        if (f != nullptr) addValues(*f, "", current, out);
        return out;
      }
    } else if (!cmd->children.empty()) {
      if (w.empty()) continue;
      cmd = FindChild(*cmd, w);
      if (cmd == nullptr) return {};
      // Flags given before a subcommand belong to its parent, so they must not keep the
      // subcommand's flags of the same name from being offered.
      given.clear();
    } else {
      args.push_back(w);
    }
  }

  std::vector<std::string> out;
  const auto eq = current.find('=');
  // For "--flag=partial", the value is completed and "--flag=" is kept in front of each candidate.
  if (!afterDashes && current.starts_with("--") && eq != std::string::npos) {
    if (const Flag* f = FindFlag(*cmd, current)) addValues(*f, current.substr(0, eq + 1), current.substr(eq + 1), out);
  } else if (!afterDashes && current.starts_with("-")) {
    addFlags(*cmd, given, current, out);
  } else if (!cmd->children.empty()) {
    // After "--" a command with subcommands offers nothing.
    if (!afterDashes) addChildren(*cmd, current, out);
  } else if (cmd == help) {
    // Arguments to help form a command path, so they are walked from the root and the children of
    // the command reached are offered. An unknown name yields no candidates.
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
