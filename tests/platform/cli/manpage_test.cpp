/*
 * Checks the man page against its roff text in three ways. The fixture tree, run through execute,
 * must give a page that names every command, its usage and only its visible flags. A hand-built
 * tree must render byte for byte, with help text escaped so that no line starts a roff request,
 * and with indented blocks and bullet lists turned into roff layout. Variables declared by several
 * commands must be merged into one ENVIRONMENT section. The fixture records actions into a vector,
 * which lets the first test check that making the page runs no command.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/cli/fixture_tree.hpp"
#include "platform/cli/manpage.hpp"

namespace ovmcp::cli {
using namespace testsupport;
namespace {

// Splits on newlines with getline, so a trailing newline adds no empty last element; used to look
// at the page one roff line at a time.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(ManPageTest, HasEveryCommandWithItsUsageAndVisibleFlags) {
  std::vector<Call> calls;
  // The second argument is the version text, which the page carries as the fourth field of .TH.
  const auto got = execute(fixtureTree(calls), {kManPageCommand, "ov-mcp 0.1.0"});
  ASSERT_TRUE(got.ok) << got.message;
  // Producing the page must not run any command's action, since each action would push a record
  // into calls.
  EXPECT_TRUE(calls.empty());
  const std::string& page = got.out;
  EXPECT_TRUE(page.starts_with(".TH \"OV\\-MCP\" 1 \"\" \"ov\\-mcp 0.1.0\" \"User Commands\"\n")) << page;
  EXPECT_NE(page.find(".SH NAME\nov\\-mcp \\- Local MCP server for the Kestrova Varnetis API\n"), std::string::npos);
  // The parser's own commands are there too, down to each shell of completion.
  for (const char* path : {"completion", "completion bash", "completion powershell", "help", "install", "login",
                           "serve", "status", "version"}) {
    const std::string want = ".SS \"ov\\-mcp " + std::string(path) + "\"\n";
    EXPECT_NE(page.find(want), std::string::npos) << path;
  }
  EXPECT_NE(page.find("\\fBov\\-mcp install\\fR [agent] [flags]\n"), std::string::npos);
  EXPECT_NE(page.find(".TP\n\\fB\\-\\-name\\fR \\fIstring\\fR\n"
                      "Server name to register in the MCP client config (default \"varnetis\")\n"),
            std::string::npos);
  EXPECT_NE(page.find(".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nhelp for install\n"), std::string::npos);
  EXPECT_NE(page.find("Aliases: status, doctor\n"), std::string::npos);
  // A listed flag ends its bold name with \fR, while install's positional [agent] in the usage
  // line has no font switch, so any match means a hidden flag got onto the page.
  EXPECT_EQ(page.find("agent\\fR"), std::string::npos) << "a hidden flag is listed";
  // Help's own text, such as completion's commands to type, reaches no line as a request.
  for (const auto& line : splitLines(page)) {
    // Only lines that roff treats as control lines, those opening with a dot or an apostrophe, are
    // checked; text lines pass unchecked.
    if (!line.starts_with('.') && !line.starts_with('\'')) continue;
    // The allowed set is only the requests the writer itself emits, so anything else means help
    // text reached the start of a line unescaped.
    EXPECT_TRUE(line.starts_with(".TH ") || line.starts_with(".SH ") || line.starts_with(".SS ") ||
                line.starts_with(".IP ") || line.starts_with(".RS ") || line.starts_with(".PD") ||
                line.starts_with(".ad ") || line == ".TP" || line == ".PP" || line == ".RE" || line == ".nf" ||
                line == ".fi" || line == ".nh")
        << line;
  }
}

TEST(ManPageTest, EscapesWhatRoffWouldReadAsRequestsAndKeepsTheLayoutOfHelp) {
  Command child;
  child.use = "run [file]";
  child.shortHelp = "Run it";
  // The long help mixes a backslash, a dash, lines opening with . and ', blank-line paragraph
  // breaks, a tab- and space-indented example and a dash list with a continuation line, so each
  // rewrite shows up in the expected page.
  child.longHelp =
      "First line with C:\\dir and -x,\n.starts like a request\n'so does this\n\nTo run:\n\n\ttool run \"a b\"\n"
      "    tool run --deep\nList:\n- one\n  still one\n- two\n\nAfter.";
  // The out flag's help has a second line opening with a dot and a default with a dash, and both
  // come out escaped; the secret switch is hidden and must be absent from Flags.
  child.flags = {Flag::Text("out", "Write to\n.here", "a-b"), Flag::Switch("secret", "Hidden").Hidden()};
  child.action = [](Invocation&) -> Result<void> { return {}; };
  Command root;
  root.use = "tool";
  root.shortHelp = "Does \"things\"";
  root.children = {child};

  std::ostringstream out;
  // In the expected text the backslash of C:\dir becomes \e, dashes become \-, control-looking
  // lines get a \& prefix, the indented lines become an .RS/.nf block, and dash items become .IP
  // bullets under .PD 0.
  WriteManPage(out, root, "tool 1.0");
  EXPECT_EQ(out.str(), R"(.TH "TOOL" 1 "" "tool 1.0" "User Commands"
.nh
.ad l
.SH NAME
tool \- Does "things"
.SH SYNOPSIS
.nf
\fBtool run\fR [file] [flags]
.fi
.SH DESCRIPTION
.PP
Does "things".
.PP
Use "tool [command] \-\-help" for more information about a command.
.SH OPTIONS
.TP
\fB\-h\fR, \fB\-\-help\fR
help for tool
.SH COMMANDS
.SS "tool run"
.PP
First line with C:\edir and \-x,
\&.starts like a request
\&'so does this
.PP
To run:
.PP
.RS 4
.nf
tool run "a b"
  tool run \-\-deep
.fi
.RE
.PP
List:
.PD 0
.IP \(bu 2
one
still one
.IP \(bu 2
two
.PD
.PP
After.
.PP
Usage:
.RS 4
.nf
tool run [file] [flags]
.fi
.RE
.PP
Flags:
.TP
\fB\-h\fR, \fB\-\-help\fR
help for run
.TP
\fB\-\-out\fR \fIstring\fR
Write to
\&.here (default "a\-b")
)");
}

TEST(ManPageTest, ListsEachVariableOnceInItsEnvironmentSection) {
  Command first;
  first.use = "first";
  // Two variables in a fixed order, one with a line break in its text, so both the order and a
  // multi-line description are checked.
  first.environment = {{"TOOL_TOKEN", "The token\nto use"}, {"TOOL_HOST", "Where"}};
  first.action = [](Invocation&) -> Result<void> { return {}; };
  // Copying first gives second the same two variables, so the page has a duplicate to merge.
  Command second = first;
  second.use = "second";
  Command root;
  root.use = "tool";
  // Both commands declare the same variables, so the section must list each once however many
  // commands name it.
  root.children = {second, first};

  std::ostringstream out;
  WriteManPage(out, root, "tool 1.0");
  const std::string page = out.str();
  EXPECT_TRUE(page.ends_with(R"(.SH ENVIRONMENT
.TP
\fBTOOL_TOKEN\fR
The token
to use
.TP
\fBTOOL_HOST\fR
Where
)")) << page;
  // find and rfind meeting at one offset proves the name appears exactly once in the whole page.
  EXPECT_EQ(page.find("TOOL_TOKEN"), page.rfind("TOOL_TOKEN"));
}

}  // namespace
}  // namespace ovmcp::cli
