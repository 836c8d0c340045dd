#include <optional>
#include <string>
#include <type_traits>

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

// The library's own value builder, made to note where a syntax error is instead of throwing
// it: a malformed line costs a few microseconds, not an exception's unwinding.
class ValueBuilder : public nlohmann::detail::json_sax_dom_parser<Value> {
 public:
  explicit ValueBuilder(Value& out) : json_sax_dom_parser(out, false) {}
  template <class Exception>
  bool parse_error(std::size_t position, const std::string&, const Exception&) {
    errorAt = position;
    outOfRange = std::is_same_v<Exception, nlohmann::detail::out_of_range>;
    return false;
  }
  std::optional<std::size_t> errorAt;
  bool outOfRange = false;
};

}  // namespace

Result<Value> Parse(std::string_view text) {
  if (tooDeep(text)) return Fail("exceeded max depth");
  std::string sanitized;
  if (!utf8::Valid(text)) sanitized = utf8::Sanitize(text);
  const std::string_view input = sanitized.empty() ? text : std::string_view(sanitized);
  Value out;
  ValueBuilder builder(out);
  try {
    Value::sax_parse(input, &builder);
  } catch (const std::exception&) {
    return Fail("invalid JSON");
  }
  if (!builder.errorAt) return out;
  if (builder.outOfRange) {
    return Fail(Error("number out of range at offset " + std::to_string(*builder.errorAt), kNumberOutOfRange));
  }
  // Name only the position: the library's message quotes the text it last read.
  if (*builder.errorAt >= text.size() + 1 || text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return Fail("unexpected end of JSON input");
  }
  return Fail("invalid JSON at offset " + std::to_string(*builder.errorAt));
}

}  // namespace ovmcp::json
