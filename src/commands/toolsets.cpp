// `ov-mcp toolsets`: every toolset with its tools and what it adds to an agent's context.
#include <ostream>
#include <string>

#include "commands/commands.hpp"
#include "mcpcore/toolsets/sizes.hpp"
#include "platform/json/json.hpp"

namespace ovmcp::commands {
namespace {

using mcpcore::toolsets::Tokens;
using mcpcore::toolsets::ToolsetSize;

// 31785 as "31,785".
std::string grouped(std::size_t n) {
  // Inserts a comma every three digits, working from the right so earlier positions stay valid.
  // For 31785, at starts at 5, a comma goes in at 2 to give "31,785", then at becomes 2 and the
  // loop stops.
  std::string digits = std::to_string(n);
  for (auto at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// Uses the singular "tool" only when the count is exactly one. The token figure is Tokens applied
// to the byte count.
std::string cost(std::size_t tools, std::size_t bytes) {
  return std::to_string(tools) + (tools == 1 ? " tool, " : " tools, ") + grouped(bytes) + " bytes, ~" +
         grouped(Tokens(bytes)) + " tokens";
}

// Counts the tools that do not write, which are the ones offered without --enable-writes.
std::size_t readTools(const ToolsetSize& set) {
  std::size_t n = 0;
  for (const auto& t : set.tools) n += t.writes ? 0 : 1;
  return n;
}

void writeText(std::ostream& out, const std::vector<ToolsetSize>& sets) {
  constexpr std::size_t kWidth = 14;
  std::size_t tools = 0, reads = 0, readBytes = 0, allBytes = 0;
  for (const auto& set : sets) {
    const std::string name(set.name);
    // Pads each name to a 14-column field. A name of 14 or more characters gets a single space, so
    // the description never runs into it.
    out << name << std::string(name.size() < kWidth ? kWidth - name.size() : 1, ' ') << set.description << "\n";
    const std::string indent(kWidth, ' ');
    out << indent << "read: " << cost(readTools(set), set.readBytes)
        << "; with writes: " << cost(set.tools.size(), set.allBytes) << "\n";
    for (const auto& t : set.tools) out << indent << "  " << t.name << (t.writes ? "  (write)" : "") << "\n";
    out << "\n";
    tools += set.tools.size();
    // These running totals feed the closing "all" line.
    reads += readTools(set);
    readBytes += set.readBytes;
    allBytes += set.allBytes;
  }
  // Padding "all" with kWidth - 3 spaces lines its figures up with the per-set lines above.
  out << "all" << std::string(kWidth - 3, ' ') << "read: " << cost(reads, readBytes)
      << "; with writes: " << cost(tools, allBytes) << "\n\n"
      << "Bytes are what the tools take in the tools/list reply that an agent reads when the server starts;\n"
      << "tokens are bytes / 4, roughly. Write tools are offered only with --enable-writes.\n"
      << "Choose with: ov-mcp serve --toolsets=NAME,... --tools=TOOL,...  (or ov-mcp install AGENT ...)\n";
}

// Carries the same data as the text form, plus token estimates computed here from the read and
// with-writes byte counts.
std::string json(const std::vector<ToolsetSize>& sets) {
  json::Value list = json::Value::array();
  for (const auto& set : sets) {
    json::Value tools = json::Value::array();
    for (const auto& t : set.tools) tools.push_back({{"name", t.name}, {"writes", t.writes}});
    list.push_back({
        {"name", std::string(set.name)},
        {"description", std::string(set.description)},
        {"tools", std::move(tools)},
        {"bytes", {{"read", set.readBytes}, {"withWrites", set.allBytes}}},
        {"tokens", {{"read", Tokens(set.readBytes)}, {"withWrites", Tokens(set.allBytes)}}},
    });
  }
  // The compact encoding puts the whole document on one line; the action adds the final newline.
  return json::EncodeCompact(json::Value{{"toolsets", std::move(list)}});
}

}  // namespace

cli::Command toolsetsCmd() {
  cli::Command c;
  c.use = "toolsets";
  c.shortHelp = "List the toolsets and tools that serve can expose, with their size";
  c.longHelp =
      "List every toolset with its tools and what it adds to an agent's context: the bytes its tools take in\n"
      "the tools/list reply and roughly the tokens that is (bytes / 4), read-only and with --enable-writes.\n"
      "\n"
      "Choose the tools a server exposes with `ov-mcp serve --toolsets=a,b --tools=X,Y`, or register that\n"
      "choice with `ov-mcp install AGENT --toolsets=a,b --tools=X,Y`.";
  c.flags = {cli::Flag::Switch("json", "Print the same as one JSON document")};
  c.action = [](cli::Invocation& inv) -> Result<void> {
    // If the sizes cannot be computed, the command stops before printing anything, in either
    // format.
    auto sets = mcpcore::toolsets::ToolsetSizes();
    if (!sets) return Fail(sets.error());
    if (inv.Bool("json")) {
      inv.streams.out << json(*sets) << "\n";
    } else {
      writeText(inv.streams.out, *sets);
    }
    return {};
  };
  return c;
}

}  // namespace ovmcp::commands
