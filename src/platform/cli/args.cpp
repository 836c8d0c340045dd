/*
 * Implements the argument-reading helpers. FindFlag maps a flag word to a Flag, TakesNextValue
 * uses that Flag to judge the next word, and FirstWord and FindChild build on both.
 */
#include "platform/cli/args.hpp"

namespace ovmcp::cli {

Flag HelpFlag(const Command& cmd) { return Flag::Switch("help", "help for " + cmd.Name()); }

const Flag* FindFlag(const Command& cmd, std::string_view arg) {
  // -h and --help return this shared switch before cmd.flags is searched, so a command's own
  // "help" flag is never found.
  static const Flag help = Flag::Switch("help", "");
  if (arg == "-h") return &help;
  if (!arg.starts_with("--")) return nullptr;
  std::string_view name = arg.substr(2);
  name = name.substr(0, name.find('='));
  if (name == "help") return &help;
  for (const auto& f : cmd.flags) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

bool TakesNextValue(const Command& cmd, std::string_view arg) {
  if (arg.find('=') != std::string_view::npos) return false;
  const bool longForm = arg.size() > 2 && arg.starts_with("--");
  // FindFlag looks up only long names, so any short flag other than -h gets nullptr and counts as
  // taking a value. "-" and "--" match neither form and never consume the next word.
  const bool shortForm = arg.size() == 2 && arg[0] == '-' && arg[1] != '-';
  if (!longForm && !shortForm) return false;
  const Flag* f = FindFlag(cmd, arg);
  return f == nullptr || f->TakesValue();
}

std::optional<std::size_t> FirstWord(const Command& cmd, const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") return std::nullopt;
    if (TakesNextValue(cmd, a)) {
      ++i;
      continue;
    }
    if (!a.empty() && a[0] != '-') return i;
  }
  return std::nullopt;
}

const Command* FindChild(const Command& cmd, std::string_view word) {
  for (const auto& c : cmd.children) {
    if (c.Name() == word) return &c;
    for (const auto& alias : c.aliases) {
      if (alias == word) return &c;
    }
  }
  return nullptr;
}

}  // namespace ovmcp::cli
