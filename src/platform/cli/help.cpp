/*
 * Lays out the terminal help for one command. WriteHelp gathers the description, usage, aliases,
 * subcommands, flags and environment in a fixed order and writes them in one call. The private
 * helpers align their entries in columns, padding to the widest entry. The public helpers (sorted
 * children, listed flags, flag usage and usage lines) choose what is listed and are also used by
 * the manual page writer, so both describe the same things.
 */
#include "platform/cli/help.hpp"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/cli/args.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::cli {
namespace {

// The lower bound keeps the column of short subcommand names aligned: a child named "run" is
// padded to 11 characters, then one more space separates it from its short help.
constexpr std::size_t kMinNameWidth = 11;

std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}

std::string commandList(const Command& cmd) {
  const std::vector<const Command*> children = SortedChildren(cmd);
  // The column is as wide as the longest child name, but never narrower than 11. For example,
  // children "serve" and "completion-long" give a width of 15, so "serve" gets 10 spaces of
  // padding.
  std::size_t width = kMinNameWidth;
  for (const Command* c : children) width = std::max(width, c->Name().size());
  std::string out;
  for (const Command* c : children) {
    const std::string name = c->Name();
    out += "\n  " + name + std::string(width - name.size(), ' ') + " " + c->shortHelp;
  }
  return out;
}

// One line per flag: the flag, its value type for text flags, then its help in a column,
// continuation lines indented to that column.
std::string flagList(const Command& cmd) {
  std::vector<std::pair<std::string, std::string>> rows;
  std::size_t width = 0;
  for (const auto& f : ListedFlags(cmd)) {
    // Only the help switch has a shorthand, so every other flag gets six spaces, which lines its
    // "--" up under the one in "-h, --help".
    std::string left = f.name == "help" ? "  -h, --help" : "      --" + f.name;
    if (f.TakesValue()) left += " " + f.ValueType();
    width = std::max(width, left.size());
    rows.emplace_back(std::move(left), FlagUsage(f));
  }
  std::string out;
  // Help starts three spaces after the widest left part. If "      --host string" (19 characters)
  // is the widest, every help text starts at column 22, and each continuation line after a newline
  // in the usage is indented by the same 22 spaces.
  const std::string indent(width + 3, ' ');
  for (const auto& [left, usage] : rows) {
    out += left + std::string(width - left.size() + 3, ' ');
    for (const char ch : usage) {
      out += ch;
      if (ch == '\n') out += indent;
    }
    out += '\n';
  }
  // The final newline is trimmed because WriteHelp joins the sections itself and writes its own
  // line ends.
  return trimRight(std::move(out));
}

// One line per variable, its help in a column as the flags have theirs.
std::string environmentList(const Command& cmd) {
  std::size_t width = 0;
  for (const auto& v : cmd.environment) width = std::max(width, v.name.size());
  std::string out;
  for (const auto& v : cmd.environment) {
    out += "  " + v.name + std::string(width - v.name.size() + 3, ' ');
    for (const char ch : v.help) {
      out += ch;
      // The indent is width + 5, which is the two leading spaces, the name column and the
      // three-space gap, so continuation lines start under the help column.
      if (ch == '\n') out += std::string(width + 5, ' ');
    }
    out += '\n';
  }
  return trimRight(std::move(out));
}

}  // namespace

std::vector<const Command*> SortedChildren(const Command& cmd) {
  std::vector<const Command*> children;
  for (const auto& c : cmd.children) children.push_back(&c);
  // Children are ordered by the string their Name() returns, not by the order in which they were
  // declared.
  std::ranges::sort(children, {}, &Command::Name);
  return children;
}

std::vector<Flag> ListedFlags(const Command& cmd) {
  // The help switch comes from HelpFlag rather than from cmd.flags, and it is sorted in by name
  // along with the others.
  std::vector<Flag> flags{HelpFlag(cmd)};
  for (const auto& f : cmd.flags) {
    if (!f.hidden) flags.push_back(f);
  }
  std::ranges::sort(flags, {}, &Flag::name);
  return flags;
}

std::string Flag::ValueType() const {
  switch (kind) {
    case Kind::Bool:
      // A switch shows no value type beside its name.
      return {};
    case Kind::Int:
      return "int";
    case Kind::String:
      break;
  }
  // A string flag that accepts a list shows "strings"; a single string flag shows "string".
  return list ? "strings" : "string";
}

std::string FlagUsage(const Flag& f) {
  std::string usage = f.help;
  // A default is shown only when the flag takes a value and the default is non-empty. Int defaults
  // are shown bare, such as (default 8080); all other defaults go through Quote.
  if (f.TakesValue() && !f.defaultValue.empty()) {
    usage += " (default " + (f.kind == Flag::Kind::Int ? f.defaultValue : Quote(f.defaultValue)) + ")";
  }
  return usage;
}

std::vector<std::string> UsageLines(const Command& cmd, const std::string& prefix) {
  std::vector<std::string> lines;
  // The "[flags]" line appears only for a command with an action, and the "[command]" line only
  // for one with children. A command with neither gets no usage lines at all.
  if (cmd.action) lines.push_back(prefix + cmd.use + " [flags]");
  if (!cmd.children.empty()) lines.push_back(prefix + cmd.Name() + " [command]");
  return lines;
}

void WriteHelp(std::ostream& out, const Command& cmd, std::string_view parentPath) {
  // The root has an empty parent path, so its path has no leading space.
  const std::string prefix = parentPath.empty() ? std::string() : std::string(parentPath) + " ";
  const std::string path = prefix + cmd.Name();
  const bool hasChildren = !cmd.children.empty();

  std::string text;
  // The long help is preferred over the short help. Trailing blanks are trimmed so that exactly
  // one blank line follows the description.
  const std::string about = trimRight(cmd.longHelp.empty() ? cmd.shortHelp : cmd.longHelp);
  if (!about.empty()) text += about + "\n\n";
  text += "Usage:";
  for (const auto& line : UsageLines(cmd, prefix)) text += "\n  " + line;
  if (!cmd.aliases.empty()) {
    text += "\n\nAliases:\n  " + cmd.Name();
    for (const auto& a : cmd.aliases) text += ", " + a;
  }
  if (hasChildren) text += "\n\nAvailable Commands:" + commandList(cmd);
  text += "\n\nFlags:\n" + flagList(cmd);
  if (!cmd.environment.empty()) text += "\n\nEnvironment:\n" + environmentList(cmd);
  // This pointer to subcommand help is written only when there are subcommands to ask about.
  if (hasChildren) text += "\n\nUse \"" + path + " [command] --help\" for more information about a command.";
  out << text << '\n';
}

}  // namespace ovmcp::cli
