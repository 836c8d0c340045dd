#include "platform/cli/manpage.hpp"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "platform/cli/help.hpp"

namespace ovmcp::cli {
namespace {

// Roff reads a backslash as an escape and a line that starts with "." or "'" as a request;
// a bare "-" may print as a typographic hyphen, which breaks a flag copied from the page.
std::string escape(std::string_view s) {
  std::string out;
  if (!s.empty() && (s.front() == '.' || s.front() == '\'')) out += "\\&";
  for (const char ch : s) {
    if (ch == '\\') {
      out += "\\e";
    } else if (ch == '-') {
      out += "\\-";
    } else {
      out += ch;
    }
  }
  return out;
}

// A macro argument: escaped, in double quotes, with its own double quotes spelled out.
std::string argument(std::string_view s) {
  std::string out = "\"";
  for (const char ch : escape(s)) {
    if (ch == '"') {
      out += "\\(dq";
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::vector<std::string_view> lines(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  std::vector<std::string_view> out;
  while (true) {
    const auto end = text.find('\n');
    out.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return out;
    text.remove_prefix(end + 1);
  }
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Help texts are laid out for a terminal: paragraphs apart by a blank line, "- " starts a
// list item (indented lines continue it), and other indented lines are commands to type,
// kept as they are. Paragraphs and items are filled; the commands are not.
void writeText(std::ostream& out, std::string_view text) {
  enum class Block { Start, Paragraph, Item, Display };
  Block block = Block::Start;
  auto enter = [&](Block next) {
    if (block == Block::Display && next != Block::Display) out << ".fi\n.RE\n";
    // A list is tight, as on the terminal.
    if (block == Block::Item && next != Block::Item) out << ".PD\n";
    if (next == Block::Item && block != Block::Item) out << ".PD 0\n";
    if (next == Block::Paragraph && block != Block::Paragraph) out << ".PP\n";
    if (next == Block::Display && block == Block::Start) out << ".PP\n";
    if (next == Block::Display && block != Block::Display) out << ".RS 4\n.nf\n";
    block = next;
  };
  for (const std::string_view line : lines(text)) {
    const std::string_view content = trimLeft(line);
    const bool indented = content.size() < line.size();
    if (content.empty()) {
      enter(Block::Start);
    } else if (content.starts_with("- ")) {
      enter(Block::Item);
      out << ".IP \\(bu 2\n" << escape(content.substr(2)) << '\n';
    } else if (indented && block == Block::Item) {
      out << escape(content) << '\n';
    } else if (indented) {
      enter(Block::Display);
      // One level of indentation is the display's own; deeper levels stay.
      out << escape(line.substr(line.front() == '\t' ? 1 : std::min<std::size_t>(2, line.size()))) << '\n';
    } else {
      enter(Block::Paragraph);
      out << escape(line) << '\n';
    }
  }
  enter(Block::Start);
}

// The flags as help lists them, the -h/--help switch included.
void writeFlags(std::ostream& out, const Command& cmd) {
  for (const auto& f : ListedFlags(cmd)) {
    out << ".TP\n";
    if (f.name == "help") out << "\\fB\\-h\\fR, ";
    out << "\\fB\\-\\-" << escape(f.name) << "\\fR";
    if (f.TakesValue()) out << " \\fI" << f.ValueType() << "\\fR";
    out << '\n';
    const std::string usage = FlagUsage(f);
    for (const std::string_view line : lines(usage)) out << escape(trimLeft(line)) << '\n';
  }
}

void writeVariable(std::ostream& out, const EnvVar& v) {
  out << ".TP\n\\fB" << escape(v.name) << "\\fR\n";
  for (const std::string_view line : lines(v.help)) out << escape(trimLeft(line)) << '\n';
}

// Every variable some command of the tree reads, once, in the order of the tree: the page
// lists them in its ENVIRONMENT section rather than under each command that reads them.
void collectVariables(const Command& cmd, std::vector<const EnvVar*>& found) {
  for (const auto& v : cmd.environment) {
    if (std::ranges::none_of(found, [&](const EnvVar* f) { return f->name == v.name; })) found.push_back(&v);
  }
  for (const Command* child : SortedChildren(cmd)) collectVariables(*child, found);
}

void writeCommand(std::ostream& out, const Command& cmd, const std::string& parentPath) {
  const std::string prefix = parentPath + " ";
  const std::string path = prefix + cmd.Name();
  out << ".SS " << argument(path) << '\n';
  writeText(out, cmd.longHelp.empty() ? cmd.shortHelp : cmd.longHelp);
  out << ".PP\nUsage:\n.RS 4\n.nf\n";
  for (const auto& u : UsageLines(cmd, prefix)) out << escape(u) << '\n';
  out << ".fi\n.RE\n";
  if (!cmd.aliases.empty()) {
    std::string names = cmd.Name();
    for (const auto& a : cmd.aliases) names += ", " + a;
    out << ".PP\nAliases: " << escape(names) << '\n';
  }
  out << ".PP\nFlags:\n";
  writeFlags(out, cmd);
  for (const Command* child : SortedChildren(cmd)) writeCommand(out, *child, path);
}

// Every command that does something, as the synopsis lists them.
void synopsis(std::ostream& out, const Command& cmd, const std::string& prefix) {
  if (cmd.action)
    out << "\\fB" << escape(prefix + cmd.Name()) << "\\fR" << escape(cmd.use.substr(cmd.Name().size())) << " [flags]\n";
  for (const Command* child : SortedChildren(cmd)) synopsis(out, *child, prefix + cmd.Name() + " ");
}

}  // namespace

void WriteManPage(std::ostream& out, const Command& root, std::string_view source) {
  std::string title = root.Name();
  std::ranges::transform(title, title.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  out << ".TH " << argument(title) << " 1 \"\" " << argument(source) << " \"User Commands\"\n";
  // Flags and paths read better unbroken and without the gaps of justified lines.
  out << ".nh\n.ad l\n";
  out << ".SH NAME\n" << escape(root.Name()) << " \\- " << escape(root.shortHelp) << '\n';
  out << ".SH SYNOPSIS\n.nf\n";
  synopsis(out, root, "");
  out << ".fi\n.SH DESCRIPTION\n";
  writeText(out, root.longHelp.empty() ? root.shortHelp + "." : root.longHelp);
  out << ".PP\nUse \"" << escape(root.Name() + " [command] --help") << "\" for more information about a command.\n";
  out << ".SH OPTIONS\n";
  writeFlags(out, root);
  out << ".SH COMMANDS\n";
  for (const Command* child : SortedChildren(root)) writeCommand(out, *child, root.Name());
  std::vector<const EnvVar*> variables;
  collectVariables(root, variables);
  if (!variables.empty()) {
    out << ".SH ENVIRONMENT\n";
    for (const EnvVar* v : variables) writeVariable(out, *v);
  }
}

}  // namespace ovmcp::cli
