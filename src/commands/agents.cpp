// `ov-mcp agents`: where this program is registered with the agents, and whether each entry
// would start.
#include <chrono>
#include <ostream>
#include <sstream>

#include "build_config.hpp"
#include "commands/agent_request.hpp"
#include "commands/commands.hpp"
#include "commands/serve_options.hpp"
#include "credstore/store.hpp"
#include "install/agents.hpp"
#include "install/delegate.hpp"
#include "install/registration_check.hpp"
#include "install/registrations.hpp"
#include "install/workspace.hpp"
#include "platform/cli/args.hpp"
#include "platform/cli/flags.hpp"
#include "platform/json/json.hpp"
#include "platform/sys/env.hpp"
#include "platform/sys/path.hpp"
#include "platform/text/quote.hpp"

namespace ovmcp::commands {
namespace {

using install::Registration;

struct ServeRead {
  cli::ParsedArgs parsed;
  ServeOptions options;
};

// These flags as serve reads them: its parser, then its own reader of their values.
Result<ServeRead> serveReads(const cli::Command& serve, const std::vector<std::string>& flags) {
  auto parsed = cli::ParseArgs(serve, flags);
  if (!parsed) return Fail(parsed.error());
  std::istringstream in;
  std::ostringstream out;
  const cli::Invocation inv{parsed->positional, parsed->given, {in, out, out}, Context(), parsed->values};
  auto options = readServeOptions(inv);
  if (!options) return Fail(options.error());
  return ServeRead{std::move(*parsed), std::move(*options)};
}

// serve's reading of a registered command line (the words after the program), by serve's own
// definition in the command tree, or what serve would refuse in it.
Result<ServeRead> registeredServe(const cli::Command& root, const std::vector<std::string>& args) {
  const cli::Command* serve = cli::FindChild(root, "serve");
  if (args.empty() || cli::FindChild(root, args.front()) != serve) {
    return Fail("its arguments do not start with serve, so ov-mcp does not run the MCP server");
  }
  auto read = serveReads(*serve, {args.begin() + 1, args.end()});
  if (!read) return Wrap("serve refuses its arguments: ", read.error());
  if (read->parsed.help) return Fail("its arguments make serve print its help instead of serving");
  return read;
}

std::optional<std::string> serveRefuses(const cli::Command& root, const std::vector<std::string>& args) {
  auto read = registeredServe(root, args);
  if (!read) return read.error().message();
  return std::nullopt;
}

// The registered serve flags that install takes too and serve accepts, so that installing
// again keeps the choice that was made and drops what serve refused.
std::vector<std::string> keptFlags(const cli::Command& root, const std::vector<std::string>& args) {
  const cli::Command* serve = cli::FindChild(root, "serve");
  const cli::Command* install = cli::FindChild(root, "install");
  std::vector<std::string> kept;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!a.starts_with("--") || cli::FindFlag(*serve, a) == nullptr || cli::FindFlag(*install, a) == nullptr) {
      continue;
    }
    std::vector<std::string> tried = kept;
    tried.push_back(a);
    if (cli::TakesNextValue(*serve, a) && i + 1 < args.size()) tried.push_back(args[++i]);
    std::vector<std::string> line{"serve"};
    line.insert(line.end(), tried.begin(), tried.end());
    if (!serveRefuses(root, line)) kept = std::move(tried);
  }
  return kept;
}

// `ov-mcp install ...` or `ov-mcp uninstall ...` for the registration's agent, scope and name.
std::vector<std::string> agentCommand(std::string_view verb, const Registration& r) {
  std::vector<std::string> words{"ov-mcp", std::string(verb), r.agent};
  const install::Agent* agent = install::FindAgent(r.agent);
  if (agent->workspaceScope && r.scope == "user") words.emplace_back("--global");
  if (agent->takesScope) words.insert(words.end(), {"--scope", r.scope});
  if (r.name != install::kDefaultServerName) words.push_back("--name=" + r.name);
  return words;
}

std::string shown(std::vector<std::string> words, const Registration& r) {
  std::string line = install::shellJoin(words);
  if (!r.runIn.empty()) line += " (in " + r.runIn + ")";
  return line;
}

// Why install or uninstall would refuse these words (after "ov-mcp"), by their own reader and
// before they change anything; nothing when they take them.
std::optional<std::string> refusal(const cli::Command& root, const std::vector<std::string>& words) {
  const cli::Command& command = *cli::FindChild(root, words[1]);
  auto parsed = cli::ParseArgs(command, {words.begin() + 2, words.end()});
  if (!parsed) return parsed.error().message();
  std::istringstream in;
  std::ostringstream out;
  cli::Invocation inv{parsed->positional, parsed->given, {in, out, out}, Context(), parsed->values};
  auto request = words[1] == "install" ? readInstallRequest(inv) : readUninstallRequest(inv);
  if (!request) return request.error().message();
  return std::nullopt;
}

struct Finding {
  Registration r;
  install::Verdict verdict;
  std::string fix;     // installs the entry again with this program; "" when none applies
  std::string remove;  // removes the entry; "" when none applies
  std::string mend;    // why only a person can mend the entry; "" when a command can
  // The credentials profile serve would use ("" the default record); nothing when serve
  // would not read the arguments.
  std::optional<std::string> profile;
};

// An entry of a named profile that has no stored record starts a serve that stops at once:
// the login that stores it mends the entry. A store that cannot be read tells nothing.
bool profileMissing(Finding& f, keyring::Store& store) {
  if (!f.profile || f.profile->empty()) return false;
  auto record = credstore::Load(store, *f.profile);
  if (record || !record.error().Is(credstore::kNoCredentials)) return false;
  f.verdict.ok = false;
  f.verdict.problem = "no credentials stored for profile " + *f.profile;
  f.fix = credstore::LoginCommand(*f.profile);
  return true;
}

Finding judge(const Registration& r, install::RegistrationChecker& checker, const cli::Command& root,
              keyring::Store& store) {
  Finding f{r, {}, {}, {}, {}, {}};
  // A file that cannot be read, or an entry that names no program: only a person can tell
  // what it should hold.
  if (r.name.empty() || !r.command) {
    f.verdict.problem = r.problem;
    f.mend = "ov-mcp leaves the file as it is";
    return f;
  }
  if (auto read = registeredServe(root, r.args)) f.profile = read->options.profile.value_or("");
  f.verdict = checker.Check(r);
  if (f.verdict.ok && profileMissing(f, store)) {
    f.remove = shown(agentCommand("uninstall", r), r);
    return f;
  }
  if (f.verdict.ok && f.verdict.risk.empty()) return f;
  // A command is suggested only when it would work: install and uninstall refuse some names
  // that a config may hold.
  auto words = agentCommand("install", r);
  if (install::FindAgent(r.agent)->delegated()) words.emplace_back("--force");
  for (auto& flag : keptFlags(root, r.args)) words.push_back(std::move(flag));
  if (auto refused = refusal(root, words)) {
    f.mend = *refused;
  } else {
    f.fix = shown(words, r);
  }
  const auto remove = agentCommand("uninstall", r);
  if (!f.verdict.ok && !refusal(root, remove)) f.remove = shown(remove, r);
  return f;
}

// The folder whose programs are not run: the workspace root, as install finds it, unless the
// user's home lies in it (a home kept in git, or no repository around a working folder at or
// above the home): the programs there are the user's own.
std::string foreignFolder() {
  auto root = install::workspaceRoot({});
  if (!root) return "";
  auto home = sys::HomeDir();
  if (home && (sys::path::Same(*home, *root) || sys::path::Within(*home, *root))) return "";
  return *root;
}

json::Value textOrNull(const std::string& s) { return s.empty() ? json::Value() : json::Value(s); }

json::Value toJSON(const Finding& f) {
  const Registration& r = f.r;
  json::Value args;
  if (!r.name.empty()) args = r.args;
  return {
      {"agent", r.agent},
      {"scope", r.scope},
      {"config", textOrNull(r.config)},
      {"name", textOrNull(r.name)},
      {"command", r.command ? json::Value(*r.command) : json::Value()},
      {"args", std::move(args)},
      {"profile", f.profile ? json::Value(credstore::DisplayName(*f.profile)) : json::Value()},
      {"ok", f.verdict.ok},
      {"problem", textOrNull(f.verdict.problem)},
      {"version", textOrNull(f.verdict.version)},
      {"risk", textOrNull(f.verdict.risk)},
      {"fix", textOrNull(f.fix)},
      {"remove", textOrNull(f.remove)},
  };
}

// Every text from a config is printed on its own line's terms: a name holding a line feed
// cannot forge the lines that follow it.
void writeText(std::ostream& out, const Finding& f) {
  const Registration& r = f.r;
  out << r.agent << " (" << r.scope << " scope): " << VisibleLine(r.config.empty() ? "?" : r.config) << "\n";
  if (!r.name.empty()) {
    std::string line = "(the command is not a text)";
    if (r.command) {
      std::vector<std::string> words{*r.command};
      words.insert(words.end(), r.args.begin(), r.args.end());
      line = install::shellJoin(words);
    }
    out << "  " << VisibleLine(r.name) << ": " << VisibleLine(line) << "\n";
  }
  // The default record is what every entry used before profiles; only a named one is shown.
  if (f.profile && !f.profile->empty()) out << "  profile: " << VisibleLine(*f.profile) << "\n";
  if (f.verdict.ok) out << "  ok: ov-mcp " << VisibleLine(f.verdict.version) << "\n";
  if (!f.verdict.problem.empty()) out << "  problem: " << VisibleLine(f.verdict.problem) << "\n";
  if (!f.verdict.risk.empty()) out << "  risk: " << f.verdict.risk << "\n";
  if (!f.fix.empty()) out << "  fix: " << VisibleLine(f.fix) << "\n";
  if (!f.remove.empty()) out << "  or remove it: " << VisibleLine(f.remove) << "\n";
  if (!f.mend.empty()) {
    out << "  mend it by hand in " << VisibleLine(r.config.empty() ? "?" : r.config) << ": " << VisibleLine(f.mend)
        << "\n";
  }
  out << "\n";
}

}  // namespace

cli::Command agentsCmd(std::chrono::milliseconds versionWait, std::function<std::shared_ptr<keyring::Store>()> store) {
  cli::Command c;
  c.use = "agents";
  c.shortHelp = "List where ov-mcp is registered with agents and whether each entry would start";
  c.longHelp =
      "List every registration of ov-mcp in the config of each supported agent, for this workspace\n"
      "and for the user, and whether each would start: the command exists and runs, it is ov-mcp\n"
      "in this version (it answers `version` within " +
      std::to_string(versionWait.count() / 1000) +
      " seconds), and serve takes its arguments. A\n"
      "broken entry comes with the `ov-mcp install` that mends it and the `ov-mcp uninstall` that\n"
      "removes it. An entry of a named profile (`serve --profile NAME`) whose credentials are not\n"
      "stored comes with the `ov-mcp login --profile NAME` that stores them.\n"
      "\n"
      "Supported agents: " +
      install::AgentList() +
      "\n"
      "\n"
      "Only reads: no config file is changed and no agent's CLI is run. A config that cannot be read\n"
      "or parsed is reported and left as it is. No program whose path lies inside this workspace (the\n"
      "repository around the working directory), as written or through a link, is run: a cloned\n"
      "repository could bring one.\n"
      "\n"
      "Exits with status 1 when any registration would not start.";
  c.flags = {cli::Flag::Switch("json", "Print the registrations as a JSON array")};
  c.action = [versionWait, store](cli::Invocation& inv) -> Result<void> {
    const cli::Command root = rootCmd();
    install::RegistrationChecker checker({
        .versionWait = versionWait,
        .argsProblem = [&root](const std::vector<std::string>& args) { return serveRefuses(root, args); },
        .os = std::string(sys::OSName()),
        .version = std::string(build::kVersion),
        .workspace = foreignFolder(),
    });
    std::vector<Finding> findings;
    const auto credentials = store();
    for (const auto& r : install::FindRegistrations({})) findings.push_back(judge(r, checker, root, *credentials));
    std::size_t broken = 0;
    for (const auto& f : findings) broken += f.verdict.ok ? 0 : 1;

    if (inv.Bool("json")) {
      json::Value list = json::Value::array();
      for (const auto& f : findings) list.push_back(toJSON(f));
      inv.streams.out << json::EncodeCompact(list) << "\n";
    } else if (findings.empty()) {
      inv.streams.out << "ov-mcp is not registered with any agent, in this workspace or for this user.\n"
                      << "Register it with: ov-mcp install <agent>   (" << install::AgentList() << ")\n";
    } else {
      for (const auto& f : findings) writeText(inv.streams.out, f);
      if (broken == 0) inv.streams.out << "Every registration would start.\n";
    }
    inv.streams.out.flush();
    if (broken == 0) return {};
    return Fail(std::to_string(broken) + " of " + std::to_string(findings.size()) +
                (findings.size() == 1 ? " registration" : " registrations") + " of ov-mcp would not start");
  };
  return c;
}

cli::Command agentsCmd(std::chrono::milliseconds versionWait) {
  return agentsCmd(versionWait, [] { return keyring::System(); });
}

cli::Command agentsCmd() { return agentsCmd(std::chrono::seconds(5)); }

}  // namespace ovmcp::commands
