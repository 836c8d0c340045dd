#include "platform/cli/flags.hpp"

#include <CLI/CLI.hpp>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/cli/args.hpp"
#include "platform/text/quote.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::cli {
namespace {

// The spellings of true and false that command-line users commonly type.
std::optional<bool> parseBool(std::string_view s) {
  for (const std::string_view t : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (s == t) return true;
  }
  for (const std::string_view f : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (s == f) return false;
  }
  return std::nullopt;
}

Error badBool(std::string_view value, const std::string& flag) {
  return Error("invalid argument " + Quote(value) + " for " + Quote("--" + flag) + " flag: expected true or false");
}

// Reads flags given with "=" before CLI11 does, where it differs from what users expect:
// "--host=" means an empty value (CLI11 would take the next argument instead), so it becomes
// "--host" ""; a switch's value must read as true or false (CLI11 takes "" and "{}" as true).
Result<std::vector<std::string>> checkInlineValues(const Command& cmd, std::vector<std::string> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;
    if (TakesNextValue(cmd, a)) {
      ++i;
      continue;
    }
    const auto eq = a.find('=');
    if (!a.starts_with("--") || eq == std::string::npos) continue;
    const Flag* f = FindFlag(cmd, a);
    if (f == nullptr) continue;
    if (f->kind == Flag::Kind::Bool) {
      if (!parseBool(a.substr(eq + 1))) return Fail(badBool(a.substr(eq + 1), f->name));
    } else if (eq == a.size() - 1) {
      args[i].pop_back();
      args.insert(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::string());
      ++i;
    }
  }
  return args;
}

// CLI11 hands back unknown flags and positional words together; an unknown flag is what it
// would have taken for a flag. "-1", "---x" and "-- x" it leaves as words (the first might
// be a negative number), but no command here takes numbers: they are all bad flags.
// CLI11's rule for the first character of a flag name.
bool validFirstChar(char c) { return c != '-' && c != '!' && c != ' ' && c != '\n'; }

bool isFlag(const std::string& a) {
  return (a.size() > 2 && a.starts_with("--")) || (a.size() > 1 && a[0] == '-' && validFirstChar(a[1]));
}

Error unknownFlag(const std::string& a) {
  if (a.starts_with("--")) {
    std::string name = a.substr(2);
    name = name.substr(0, name.find('='));
    if (name.empty() || !validFirstChar(name[0])) return Error("bad flag syntax: " + a);
    return Error("unknown flag: --" + name);
  }
  const auto first = utf8::Decode(a, 1);
  return Error("unknown shorthand flag: '" + a.substr(1, first.width) + "' in " + a);
}

Result<std::optional<std::string>> lastValue(const Flag& flag, const CLI::Option& opt) {
  if (opt.count() == 0) return std::nullopt;
  const std::string& last = opt.results().back();
  if (flag.TakesValue()) return last;
  const auto b = parseBool(last);
  if (!b) return Fail(badBool(last, flag.name));
  return *b ? "true" : "false";
}

// "--host: 1 required TEXT missing" names the flag before the colon. A flag that takes names
// lists them, so that the message alone says what to write.
Error missingValue(const Command& cmd, const CLI::ArgumentMismatch& e) {
  const std::string_view what = e.what();
  const auto colon = what.find(':');
  if (!what.starts_with("-") || colon == std::string_view::npos) return Error(std::string(what));
  const std::string flag(what.substr(0, colon));
  std::string text = "flag needs an argument: " + flag;
  if (const Flag* f = FindFlag(cmd, flag); f != nullptr && !f->candidates.empty()) {
    const auto names = f->CandidateNames();
    text += "; valid values: ";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i > 0 ? ", " : "") + names[i];
  }
  return Error(std::move(text));
}

Result<ParsedArgs> parse(const Command& cmd, const std::vector<std::string>& args) {
  auto checked = checkInlineValues(cmd, args);
  if (!checked) return Fail(checked.error());

  CLI::App app;
  app.set_help_flag();  // help is an ordinary switch here: flag errors win over it
  app.allow_extras();   // positional words and unknown flags come back in remaining()
  app.allow_windows_style_options(false);
  CLI::Option* helpOpt = app.add_flag("-h,--help");
  std::vector<std::pair<const Flag*, CLI::Option*>> options;
  for (const auto& f : cmd.flags) {
    CLI::Option* opt = f.kind == Flag::Kind::Bool
                           ? app.add_flag("--" + f.name)
                           : app.add_option("--" + f.name)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    options.emplace_back(&f, opt);
  }

  std::vector<std::string> reversed(checked->rbegin(), checked->rend());  // CLI11 pops from the back
  try {
    app.parse(reversed);
  } catch (const CLI::ArgumentMismatch& e) {
    return Fail(missingValue(cmd, e));
  }

  ParsedArgs out;
  bool afterDashes = false;
  for (const auto& a : app.remaining()) {
    if (!afterDashes && a == "--") {
      afterDashes = true;
    } else if (!afterDashes && isFlag(a)) {
      return Fail(unknownFlag(a));
    } else {
      out.positional.push_back(a);
    }
  }

  // The last occurrence of a flag wins; switches read "true" or "false". Text flags also keep
  // every occurrence, for those that may be given more than once.
  for (const auto& [flag, opt] : options) {
    auto value = lastValue(*flag, *opt);
    if (!value) return Fail(value.error());
    if (*value) out.given[flag->name] = **value;
    if (*value && flag->TakesValue()) out.values[flag->name] = opt->results();
  }
  auto help = lastValue(HelpFlag(cmd), *helpOpt);
  if (!help) return Fail(help.error());
  out.help = *help == "true";
  return out;
}

}  // namespace

Result<ParsedArgs> ParseArgs(const Command& cmd, const std::vector<std::string>& args) {
  try {
    return parse(cmd, args);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}

}  // namespace ovmcp::cli
