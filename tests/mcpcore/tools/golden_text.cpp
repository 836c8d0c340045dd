/*
 * Helpers for the catalogue snapshot tests. They find, read and write the snapshot files, convert
 * JSON text between the one-line wire form and the two-space indented snapshot form, pull one
 * top-level member's raw text out of a compact object, and render a tool or a route table in the
 * layout the snapshots store. The converters scan text rather than parse it: stringEnd skips each
 * string literal whole, and only punctuation outside strings is acted on, so the input must be
 * well-formed JSON. AllRoutes puts the read routes first, then the write routes.
 */
#include "mcpcore/tools/golden_text.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "mcpcore/tools/read_routes.hpp"
#include "mcpcore/writeroutes/write_routes.hpp"
#include "platform/json/json.hpp"

namespace ovmcp::golden {

std::filesystem::path GoldenDir() { return OVMCP_GOLDEN_DIR; }

// Only the exact value "1" asks for rewriting; any other value, or none, means the snapshots are
// compared.
bool UpdateGoldenRequested() {
  const char* v = std::getenv("OVMCP_UPDATE_GOLDEN");
  return v != nullptr && std::string_view(v) == "1";
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps line endings byte for byte. A missing or unreadable file gives nullopt.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteFile(const std::filesystem::path& path, std::string_view text) {
  // Any existing file is truncated. The result is the stream state after the write, so a failure
  // to open or to write gives false.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

namespace {

// The index of the double quote that ends the string literal opening at `open`.
std::size_t stringEnd(std::string_view text, std::size_t open) {
  std::size_t i = open + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return i;
}

}  // namespace

// Drops spaces, tabs and line breaks outside strings and keeps them inside. For example, {\n  "a
// b": 1\n} becomes {"a b":1}.
std::string CompactJson(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t end = stringEnd(text, i);
      out.append(text.substr(i, end + 1 - i));
      i = end;
    } else if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
      out += c;
    }
  }
  return out;
}

std::string IndentJson(std::string_view compact) {
  std::string out;
  int depth = 0;
  auto newline = [&] {
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
  };
  for (std::size_t i = 0; i < compact.size(); ++i) {
    const char c = compact[i];
    if (c == '"') {
      const std::size_t end = stringEnd(compact, i);
      out.append(compact.substr(i, end + 1 - i));
      i = end;
    } else if (c == '{' || c == '[') {
      out += c;
      const char close = c == '{' ? '}' : ']';
      // An empty {} or [] stays on one line, and depth is left unchanged.
      if (i + 1 < compact.size() && compact[i + 1] == close) {
        out += close;
        ++i;
        continue;
      }
      ++depth;
      newline();
    } else if (c == '}' || c == ']') {
      // A closing bracket goes on a new line at the outer depth. For example, {"type":"object"}
      // becomes {, then a line "type": "object" indented two spaces, then }.
      --depth;
      newline();
      out += c;
    } else if (c == ',') {
      out += c;
      newline();
    } else if (c == ':') {
      // One space after every colon outside strings, matching the snapshot layout.
      out += ": ";
    } else {
      out += c;
    }
  }
  return out;
}

// expectKey is true just after the outer '{' or after a comma at depth 1, so only keys, never
// string values, are compared with the wanted key. For {"a":{"b":1},"c":2} and key c, valueStart
// lands just after "c": and the closing brace at depth 0 ends the value, giving 2.
std::optional<std::string_view> MemberText(std::string_view compactObject, std::string_view key) {
  const std::string wanted = "\"" + std::string(key) + "\"";
  int depth = 0;
  std::size_t valueStart = std::string_view::npos;
  bool expectKey = false;
  for (std::size_t i = 0; i < compactObject.size(); ++i) {
    const char c = compactObject[i];
    if (c == '"') {
      const std::size_t j = stringEnd(compactObject, i);
      if (depth == 1 && expectKey && compactObject.substr(i, j + 1 - i) == wanted && j + 1 < compactObject.size() &&
          compactObject[j + 1] == ':') {
        valueStart = j + 2;
      }
      expectKey = false;
      i = j;
      continue;
    }
    if (c == '{' || c == '[') {
      ++depth;
      if (depth == 1) expectKey = true;
    } else if (c == '}' || c == ']' || c == ',') {
      if (c != ',') --depth;
      if ((depth == 1 && c == ',') || depth == 0) {
        // The value ends at a comma at depth 1 or at the outer closing brace. Commas and closers
        // inside nested values do not reach depth 1 or 0, so they do not end it.
        if (valueStart != std::string_view::npos) return compactObject.substr(valueStart, i - valueStart);
        expectKey = depth == 1;
      }
    }
  }
  return std::nullopt;
}

// Members are written in alphabetical order. The annotations come from the route rather than from
// the tool, because tool constructors leave them unset.
std::string ListedTool(const mcp::Tool& tool, const mcpcore::Route& route) {
  std::string entry = "{\"annotations\":{\"destructiveHint\":";
  entry += route.DestructiveHint ? "true" : "false";
  entry += ",\"openWorldHint\":true,\"readOnlyHint\":";
  entry += route.ReadOnlyHint ? "true" : "false";
  entry += "},\"description\":" + json::EncodeString(tool.description);
  entry += ",\"inputSchema\":" + CompactJson(tool.rawInputSchema);
  entry += ",\"name\":" + json::EncodeString(tool.name) + "}";
  return entry;
}

// The snapshot file is the indented form plus one final newline.
std::string SnapshotText(std::string_view compact) { return IndentJson(compact) + "\n"; }

namespace {

// Items are separated by ", ", and an empty list gives [].
std::string stringList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i > 0 ? ", " : "") + json::EncodeString(items[i]);
  return out + "]";
}

std::string boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

// One route per line with the keys in a fixed order and a comma after every row but the last. An
// empty list gives "[\n]\n".
std::string RouteTableText(const std::vector<mcpcore::Route>& routes) {
  std::string out = "[\n";
  for (std::size_t i = 0; i < routes.size(); ++i) {
    const auto& r = routes[i];
    out += "  {\"Tool\": " + json::EncodeString(r.NewTool().name) + ", \"Method\": " + json::EncodeString(r.Method) +
           ", \"Path\": " + json::EncodeString(r.Path) + ", \"PathParams\": " + stringList(r.PathParams) +
           ", \"QueryParams\": " + stringList(r.QueryParams) + ", \"HasBody\": " + boolText(r.HasBody) +
           ", \"BodyRequired\": " + boolText(r.BodyRequired) + ", \"ReadOnlyHint\": " + boolText(r.ReadOnlyHint) +
           ", \"DestructiveHint\": " + boolText(r.DestructiveHint) + ", \"Collection\": " + boolText(r.Collection) +
           ", \"Pagination\": " + json::EncodeString(r.Pagination) + "}";
    out += i + 1 < routes.size() ? ",\n" : "\n";
  }
  return out + "]\n";
}

std::vector<mcpcore::Route> AllRoutes() {
  std::vector<mcpcore::Route> routes = mcpcore::tools::ReadRoutes();
  const auto& writes = mcpcore::writeroutes::WriteRoutes();
  routes.insert(routes.end(), writes.begin(), writes.end());
  return routes;
}

}  // namespace ovmcp::golden
