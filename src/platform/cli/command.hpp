#pragma once
// The command tree as data. Each command file builds its Command; the entry point attaches
// them to the root and runs Execute. Parsing rides on CLI11 inside this folder only.
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sys/context.hpp"
#include "platform/text/error.hpp"

namespace ovmcp::cli {

struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

struct Flag {
  // Int takes a text value like String; it only tells help that the value is a number.
  enum class Kind { Bool, String, Int };
  std::string name;  // long name without dashes, such as "client-id"
  Kind kind = Kind::String;
  std::string help;
  std::string defaultValue;  // shown in help when not empty
  bool hidden = false;
  // A list of names separated by commas, which may be given more than once (help shows
  // "strings"); completion offers `candidates` ("name" or "name<TAB>description") for each,
  // and Invocation::List accepts only them. `noun` is what one name is called in messages.
  bool list = false;
  std::vector<std::string> candidates;
  std::string noun;
  // Completion candidates found only when completion asks, for values that cost a look-up to
  // find (names kept in the credential store); offered instead of `candidates` when set, and
  // never checked.
  std::function<std::vector<std::string>()> completions = {};

  static Flag Switch(std::string name, std::string help) {
    return {std::move(name), Kind::Bool, std::move(help), {}, false, false, {}, {}};
  }
  static Flag Text(std::string name, std::string help, std::string defaultValue = {}) {
    return {std::move(name), Kind::String, std::move(help), std::move(defaultValue), false, false, {}, {}};
  }
  static Flag Int(std::string name, std::string help, std::string defaultValue = {}) {
    return {std::move(name), Kind::Int, std::move(help), std::move(defaultValue), false, false, {}, {}};
  }
  static Flag List(std::string name, std::string noun, std::string help, std::vector<std::string> candidates) {
    return {std::move(name), Kind::String, std::move(help), {}, false, true, std::move(candidates), std::move(noun)};
  }
  Flag Hidden() && {
    hidden = true;
    return std::move(*this);
  }
  Flag CompletedBy(std::function<std::vector<std::string>()> find) && {
    completions = std::move(find);
    return std::move(*this);
  }
  bool TakesValue() const { return kind != Kind::Bool; }
  // "string", "strings" or "int": what help calls the value; "" for a switch.
  std::string ValueType() const;
  // The candidates without their descriptions.
  std::vector<std::string> CandidateNames() const;
};

// An environment variable a command reads, as help and the manual page list it.
struct EnvVar {
  std::string name;
  std::string help;
};

// What an action receives.
struct Invocation {
  std::vector<std::string> args;  // positional arguments
  // Flags given on the command line, by name, with their values ("true" for a switch).
  std::map<std::string, std::string, std::less<>> given;
  Streams streams;
  Context ctx;
  // Every value of each text flag given, in command-line order (for flags given more than once).
  std::map<std::string, std::vector<std::string>, std::less<>> values = {};
  const std::vector<Flag>* flags = nullptr;  // the command's

  bool Has(std::string_view flag) const { return given.find(flag) != given.end(); }
  // The value given, or "" when absent.
  std::string String(std::string_view flag) const {
    const auto it = given.find(flag);
    return it == given.end() ? std::string() : it->second;
  }
  bool Bool(std::string_view flag) const { return String(flag) == "true"; }
  // Every value given for a text flag, or none when absent.
  std::vector<std::string> Strings(std::string_view flag) const {
    const auto it = values.find(flag);
    return it == values.end() ? std::vector<std::string>() : it->second;
  }
  // The names given to a list flag, from every value: split at commas, trimmed, each kept once
  // in the order first given, and each one of the flag's candidates. Errors name the flag and
  // list the valid names:
  //   --toolsets "" names no toolset; valid toolsets: all, applications, ...  (also ",", " ")
  //   unknown toolset "peple" in --toolsets; valid toolsets: ...  (+ "Did you mean this?")
  Result<std::vector<std::string>> List(std::string_view flag) const;
};

using Action = std::function<Result<void>(Invocation&)>;

struct Command {
  std::string use;  // usage word plus argument summary, such as "install [agent]"
  std::vector<std::string> aliases;
  std::string shortHelp;
  std::string longHelp;
  std::vector<Flag> flags;
  std::vector<EnvVar> environment;     // listed after the flags, in this order
  std::optional<int> maxArgs;          // nullopt: any number of positional arguments
  std::vector<std::string> validArgs;  // completion candidates for the positional argument
  Action action;                       // empty: the command only shows help
  std::vector<Command> children;

  std::string Name() const { return use.substr(0, use.find(' ')); }
};

// Parses argv (without the program name) against the tree rooted at `root`, runs the chosen
// action, and returns its error. Help goes to streams.out; nothing is printed on failure:
// the caller writes "error: " + message.
Result<void> Execute(const Command& root, const std::vector<std::string>& argv, Streams streams, const Context& ctx);

}  // namespace ovmcp::cli
