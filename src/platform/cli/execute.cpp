/*
 * Runs the command line. Execute wraps run, which adds the completion and help commands to a copy
 * of the tree and answers the hidden completion and manual-page commands directly. Otherwise run
 * resolves the command path and parses flags with ParseArgs. It then shows help or checks the
 * argument count, and calls the action with an Invocation. Help, resolve and completion all read
 * that same tree copy, so the built-in commands appear everywhere.
 */
#include <exception>
#include <ostream>
#include <string>
#include <utility>

#include "platform/cli/args.hpp"
#include "platform/cli/command.hpp"
#include "platform/cli/complete.hpp"
#include "platform/cli/explorer.hpp"
#include "platform/cli/flags.hpp"
#include "platform/cli/help.hpp"
#include "platform/cli/manpage.hpp"
#include "platform/cli/scripts.hpp"
#include "platform/cli/suggest.hpp"

namespace ovmcp::cli {
namespace {

// Result of resolve: the chosen command, the space-joined names of the commands above it for
// WriteHelp, and the arguments left once command words are removed.
struct Target {
  const Command* cmd;
  std::string parentPath;  // empty for the root
  std::vector<std::string> args;
};

// Follows the leading command words from the root down; the rest are the command's own
// arguments. Only a command with subcommands can meet an unknown word: below that, words are
// positional arguments.
Result<Target> resolve(const Command& root, std::vector<std::string> args) {
  Target t{&root, {}, std::move(args)};
  std::string path = root.Name();
  // Example: for {"completion", "bash"}, the root finds completion and removes it, and completion
  // then finds bash. That leaves no arguments and a parentPath of the root name plus "
  // completion", and the loop stops because bash has no children.
  while (!t.cmd->children.empty()) {
    const auto i = FirstWord(*t.cmd, t.args);
    if (!i) break;
    const Command* child = FindChild(*t.cmd, t.args[*i]);
    if (child == nullptr) return Fail(UnknownCommand(*t.cmd, path, t.args[*i]));
    // Only the command word is removed. Flags placed before it stay in args and are parsed against
    // the command finally chosen.
    t.args.erase(t.args.begin() + static_cast<std::ptrdiff_t>(*i));
    t.parentPath = path;
    path += " " + child->Name();
    t.cmd = child;
  }
  return t;
}

Command shellCommand(const std::string& program, std::string shell, std::string howToLoad) {
  Command c;
  c.use = shell;
  c.shortHelp = "Generate the autocompletion script for " + shell;
  c.longHelp = "Generate the autocompletion script for the " + shell + " shell.\n\n" + howToLoad;
  c.maxArgs = 0;
  // program and shell are captured by value because the function's arguments do not outlive this
  // call.
  c.action = [program, shell](Invocation& inv) -> Result<void> {
    inv.streams.out << CompletionScript(shell, program);
    return {};
  };
  return c;
}

Command completionCommand(const std::string& p) {
  Command c;
  c.use = "completion";
  c.shortHelp = "Generate the autocompletion script for the specified shell";
  c.longHelp = "Generate the autocompletion script for " + p +
               " for the specified shell.\nSee each sub-command's help for details on how to use the generated script.";
  c.children = {
      shellCommand(p, "bash",
                   "To load completions in your current shell session:\n\n\tsource <(" + p +
                       " completion bash)\n\nTo load completions for every new session, execute once:\n\n\t" + p +
                       " completion bash > ~/.local/share/bash-completion/completions/" + p +
                       "\n\nYou will need to start a new shell for this setup to take effect."),
      shellCommand(p, "zsh",
                   "If shell completion is not already enabled in your environment you will need\nto enable it. "
                   "You can execute the following once:\n\n\techo \"autoload -U compinit; compinit\" >> ~/.zshrc\n\n"
                   "To load completions in your current shell session:\n\n\tsource <(" +
                       p + " completion zsh)\n\nTo load completions for every new session, execute once:\n\n\t" + p +
                       " completion zsh > \"${fpath[1]}/_" + p +
                       "\"\n\nYou will need to start a new shell for this setup to take effect."),
      shellCommand(p, "fish",
                   "To load completions in your current shell session:\n\n\t" + p +
                       " completion fish | source\n\nTo load completions for every new session, execute once:\n\n\t" +
                       p + " completion fish > ~/.config/fish/completions/" + p +
                       ".fish\n\nYou will need to start a new shell for this setup to take effect."),
      shellCommand(p, "powershell",
                   "To load completions in your current shell session:\n\n\t" + p +
                       " completion powershell | Out-String | Invoke-Expression\n\nTo load completions for every new "
                       "session, add the output of the above command\nto your powershell profile."),
  };
  return c;
}

// Returned without an action; run attaches one once the tree it must search exists.
Command helpCommand(const std::string& program) {
  Command c;
  c.use = "help [command]";
  c.shortHelp = "Help about any command";
  c.longHelp = "Help provides help for any command in the application.\nSimply type " + program +
               " help [path to command] for full details.";
  return c;
}

Result<void> run(const std::vector<std::string>& argv, const Command& root, Streams streams, const Context& ctx) {
  // The parser's own commands join the tree here, so that help, suggestions and completion
  // all see them.
  Command tree = root;
  tree.children.push_back(completionCommand(root.Name()));
  tree.children.push_back(helpCommand(root.Name()));
  // The reference is taken after the last push_back, because another push_back could move the
  // elements. The lambda captures tree by reference, which holds because the action runs before
  // run returns.
  Command& help = tree.children.back();
  help.action = [&tree](Invocation& inv) -> Result<void> {
    // The help command's positional arguments are resolved as a command path, so "help completion
    // bash" shows bash's help, and an unknown name fails just as running it would.
    auto topic = resolve(tree, inv.args);
    if (!topic) return Fail(topic.error());
    WriteHelp(inv.streams.out, *topic->cmd, topic->parentPath);
    return {};
  };

  // Checked before resolve, so __complete never has to be a child and stays out of help and
  // completion. The rest of argv is the words to complete.
  if (!argv.empty() && argv[0] == kCompleteCommand) {
    for (const auto& line : Complete(tree, &help, {argv.begin() + 1, argv.end()})) streams.out << line << '\n';
    return {};
  }

  if (!argv.empty() && argv[0] == kManPageCommand) {
    WriteManPage(streams.out, tree, argv.size() > 1 ? argv[1] : std::string());
    return {};
  }

  auto target = resolve(tree, argv);
  if (!target) return Fail(target.error());
  const Command& cmd = *target->cmd;
  auto parsed = ParseArgs(cmd, target->args);
  if (!parsed) return Fail(parsed.error());
  // A command without an action only shows help, and --help takes precedence over the
  // argument-count check below.
  if (parsed->help || !cmd.action) {
    WriteHelp(streams.out, cmd, target->parentPath);
    return {};
  }
  if (cmd.maxArgs && parsed->positional.size() > static_cast<std::size_t>(*cmd.maxArgs)) {
    return Fail("accepts at most " + std::to_string(*cmd.maxArgs) + " arg(s), received " +
                std::to_string(parsed->positional.size()));
  }
  // flags points into the tree copy, which lives until after the action returns.
  Invocation inv{
      std::move(parsed->positional), std::move(parsed->given), streams, ctx, std::move(parsed->values), &cmd.flags};
  return cmd.action(inv);
}

}  // namespace

Result<void> Execute(const Command& root, const std::vector<std::string>& argv, Streams streams, const Context& ctx) {
  ExitIfStartedFromExplorer(streams.err);
  try {
    return run(argv, root, streams, ctx);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}

}  // namespace ovmcp::cli
