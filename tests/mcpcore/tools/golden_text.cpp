#include "mcpcore/tools/golden_text.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "mcpcore/tools/read_routes.hpp"
#include "mcpcore/writeroutes/write_routes.hpp"

namespace ovmcp::golden {

std::filesystem::path GoldenDir() { return OVMCP_GOLDEN_DIR; }

bool UpdateGoldenRequested() {
  const char* v = std::getenv("OVMCP_UPDATE_GOLDEN");
  return v != nullptr && std::string_view(v) == "1";
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteFile(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

std::string_view WithoutFinalNewline(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

namespace {

// Calls `token` for each maximal piece of text outside strings and each whole string literal;
// whitespace outside strings is skipped.
template <typename Emit>
void scan(std::string_view text, Emit emit) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      emit(text.substr(i, j + 1 - i), true);
      i = j + 1;
    } else if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      ++i;
    } else {
      emit(text.substr(i, 1), false);
      ++i;
    }
  }
}

}  // namespace

std::string CompactJson(std::string_view text) {
  std::string out;
  scan(text, [&](std::string_view piece, bool) { out += piece; });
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
      std::size_t j = i + 1;
      while (j < compact.size() && compact[j] != '"') j += compact[j] == '\\' ? 2 : 1;
      out.append(compact.substr(i, j + 1 - i));
      i = j;
    } else if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      if (i + 1 < compact.size() && compact[i + 1] == close) {
        out += c;
        out += close;
        ++i;
        continue;
      }
      out += c;
      ++depth;
      newline();
    } else if (c == '}' || c == ']') {
      --depth;
      newline();
      out += c;
    } else if (c == ',') {
      out += c;
      newline();
    } else if (c == ':') {
      out += ": ";
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string_view> MemberText(std::string_view compactObject, std::string_view key) {
  const std::string wanted = "\"" + std::string(key) + "\"";
  int depth = 0;
  std::size_t valueStart = std::string_view::npos;
  bool expectKey = false;
  for (std::size_t i = 0; i < compactObject.size(); ++i) {
    const char c = compactObject[i];
    if (c == '"') {
      std::size_t j = i + 1;
      while (j < compactObject.size() && compactObject[j] != '"') j += compactObject[j] == '\\' ? 2 : 1;
      if (depth == 1 && expectKey && compactObject.substr(i, j + 1 - i) == wanted &&
          j + 1 < compactObject.size() && compactObject[j + 1] == ':') {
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
        if (valueStart != std::string_view::npos) return compactObject.substr(valueStart, i - valueStart);
        expectKey = depth == 1;
      }
    }
  }
  return std::nullopt;
}

std::vector<mcpcore::Route> AllRoutes() {
  std::vector<mcpcore::Route> routes = mcpcore::tools::ReadRoutes();
  const auto& writes = mcpcore::writeroutes::WriteRoutes();
  routes.insert(routes.end(), writes.begin(), writes.end());
  return routes;
}

}  // namespace ovmcp::golden
