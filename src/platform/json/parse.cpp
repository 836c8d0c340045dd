#include <string>

#include "platform/json/json.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::json {
namespace {

// Deeper nesting than this is refused, as Go's decoder does, so that no later recursive
// walk over a value can exhaust the stack.
constexpr int kMaxDepth = 10000;

bool tooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

Result<Value> parse(std::string_view text) {
  if (tooDeep(text)) return Fail("exceeded max depth");
  try {
    if (utf8::valid(text)) return Value::parse(text);
    return Value::parse(utf8::sanitize(text));
  } catch (const nlohmann::json::parse_error& e) {
    // e.what() quotes the text last read; name only the position so no input leaks.
    if (e.byte >= text.size() + 1 || text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
      return Fail("unexpected end of JSON input");
    }
    return Fail("invalid JSON at offset " + std::to_string(e.byte));
  } catch (const std::exception&) {
    return Fail("invalid JSON");
  }
}

}  // namespace ovmcp::json
