/*
 * A recursive-descent parser that turns JSONC text into the layout-keeping tree. document() reads
 * extra text, one value and extra text again. value() dispatches on the first byte to object(),
 * array(), string(), word() or number(), and the containers call value() again for their members
 * and elements. All steps advance the shared pos_, and each run of white space and comments is
 * read by extra() and stored on the node it belongs to. depth_ counts open containers so that
 * nesting past kMaxDepth fails instead of overflowing the stack.
 */
#include <cstdio>

#include "platform/jsonc/jsonc.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::jsonc {
namespace {

// Deeper documents are refused rather than risking the stack.
constexpr int kMaxDepth = 1000;

class Parser {
 public:
  explicit Parser(std::string_view src) : src_(src) {}

  Result<Value> document() {
    if (src_.starts_with("\xEF\xBB\xBF")) return fail(0, "byte-order mark is not allowed");
    auto before = extra();
    if (!before) return Fail(before.error());
    auto v = value("looking for beginning of value");
    if (!v) return v;
    v->before = std::move(*before);
    auto after = extra();
    if (!after) return Fail(after.error());
    v->after = std::move(*after);
    // Anything left after the trailing extra text is an error; e.g. "1 2" fails at the "2" with
    // "invalid character '2' after top-level value".
    if (pos_ < src_.size()) return unexpected("after top-level value");
    return v;
  }

 private:
  std::string_view src_;
  std::size_t pos_ = 0;
  int depth_ = 0;

  bool atEnd() const { return pos_ >= src_.size(); }
  char peek() const { return src_[pos_]; }

  // "line L, column C: fault" for the byte at `at`.
  std::unexpected<Error> fail(std::size_t at, const std::string& fault) const {
    // The line is one more than the number of line feeds before `at`, and lineStart is the byte
    // after the last of them.
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < at && i < src_.size(); ++i) {
      if (src_[i] == '\n') ++line, lineStart = i + 1;
    }
    std::size_t column = 1;
    for (std::size_t i = lineStart; i < at && i < src_.size(); ++i) {
      if ((static_cast<unsigned char>(src_[i]) & 0xC0) != 0x80) ++column;
    }
    return Fail("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + fault);
  }

  // The character at pos_ for a message: 'x', or a hex escape for what cannot be shown.
  std::string describe() const {
    // Only called from unexpected() when pos_ is not at the end, so the index is in range.
    const auto c = static_cast<unsigned char>(src_[pos_]);
    if (c >= 0x20 && c < 0x7F) return c == '\'' ? "'\\''" : std::string("'") + static_cast<char>(c) + "'";
    // A byte that starts a valid UTF-8 sequence is shown as the whole character; an invalid lead
    // byte decodes to a one-byte U+FFFD and falls through to a hex escape.
    if (c >= 0x80) {
      const auto d = utf8::Decode(src_, pos_);
      if (!(d.rune == utf8::kReplacement && d.width == 1)) return "'" + std::string(src_.substr(pos_, d.width)) + "'";
    }
    char buf[8];
    // Control bytes, 0x7F and invalid bytes print as hex; e.g. a tab prints as '\x09'.
    std::snprintf(buf, sizeof buf, "'\\x%02x'", c);
    return buf;
  }

  std::unexpected<Error> unexpected(const std::string& context) const {
    if (atEnd()) return fail(pos_, "unexpected end of input " + context);
    return fail(pos_, "invalid character " + describe() + " " + context);
  }

  Result<void> checkCommentText(std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to;) {
      const auto d = utf8::Decode(src_, i);
      // A one-byte U+FFFD from a byte at or above 0x80 marks an invalid sequence; a U+FFFD written
      // out in the comment is three bytes wide and passes.
      if (d.rune == utf8::kReplacement && d.width == 1 && static_cast<unsigned char>(src_[i]) >= 0x80) {
        return fail(i, "invalid UTF-8 in comment");
      }
      i += d.width;
    }
    return {};
  }

  // White space and comments from pos_ on.
  Result<std::string> extra() {
    // The run is returned exactly as it stands in the source, which is what lets Serialize
    // reproduce it.
    const std::size_t start = pos_;
    while (!atEnd()) {
      const char c = peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++pos_;
        continue;
      }
      // Any other byte ends the run; the caller decides whether that byte is allowed there.
      if (c != '/') break;
      // The line feed is consumed as part of the comment, so a last line comment without one fails
      // instead of running to the end.
      if (pos_ + 1 < src_.size() && src_[pos_ + 1] == '/') {
        const std::size_t end = src_.find('\n', pos_ + 2);
        if (end == std::string_view::npos) return fail(pos_, "line comment is not ended by a line feed");
        if (auto ok = checkCommentText(pos_ + 2, end); !ok) return Fail(ok.error());
        pos_ = end + 1;
      } else if (pos_ + 1 < src_.size() && src_[pos_ + 1] == '*') {
        const std::size_t end = src_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) return fail(pos_, "block comment is not closed");
        if (auto ok = checkCommentText(pos_ + 2, end); !ok) return Fail(ok.error());
        pos_ = end + 2;
      } else {
        // No value starts with "/", so a lone "/" here can only be an error.
        return fail(pos_, "'/' does not begin a comment");
      }
    }
    return std::string(src_.substr(start, pos_ - start));
  }

  Result<Value> value(const std::string& context) {
    if (atEnd()) return unexpected(context);
    switch (peek()) {
      case '{':
        return object();
      case '[':
        return array();
      case '"':
        return string();
      case 't':
        return word("true", Value::Kind::True);
      case 'f':
        return word("false", Value::Kind::False);
      case 'n':
        return word("null", Value::Kind::Null);
      default:
        // Only '-' or a digit can begin a number; a leading '+' or '.' reaches unexpected().
        if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return number();
        return unexpected(context);
    }
  }

  Result<Value> word(std::string_view w, Value::Kind kind) {
    for (std::size_t i = 0; i < w.size(); ++i, ++pos_) {
      // pos_ advances with each matching byte, so the message points at the first wrong one; e.g.
      // "trux" fails at 'x' with "in literal true (expecting 'e')".
      if (atEnd() || peek() != w[i]) return unexpected("in literal " + std::string(w) + " (expecting '" + w[i] + "')");
    }
    Value v;
    v.kind = kind;
    v.literal = std::string(w);
    return v;
  }

  bool digit() const { return !atEnd() && peek() >= '0' && peek() <= '9'; }

  Result<Value> number() {
    const std::size_t start = pos_;
    if (peek() == '-') ++pos_;
    if (!digit()) return unexpected("in numeric literal");
    // A leading zero stands alone: in "012" the number ends after the "0", and whoever reads next
    // rejects the "1".
    if (peek() == '0') {
      ++pos_;
    } else {
      while (digit()) ++pos_;
    }
    if (!atEnd() && peek() == '.') {
      ++pos_;
      // A fraction and an exponent each need at least one digit, so "1." and "1e" fail while
      // "-0.5E+3" passes; the digits are never converted, so a number of any size is accepted and
      // kept as written.
      if (!digit()) return unexpected("after decimal point in numeric literal");
      while (digit()) ++pos_;
    }
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
      ++pos_;
      if (!atEnd() && (peek() == '+' || peek() == '-')) ++pos_;
      if (!digit()) return unexpected("in exponent of numeric literal");
      while (digit()) ++pos_;
    }
    Value v;
    v.kind = Value::Kind::Number;
    v.literal = std::string(src_.substr(start, pos_ - start));
    return v;
  }

  static bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

  Result<Value> string() {
    // The literal starts at the opening quote and keeps quotes and escapes unresolved.
    const std::size_t start = pos_++;
    for (;;) {
      if (atEnd()) return unexpected("in string literal");
      const auto c = static_cast<unsigned char>(peek());
      if (c == '"') {
        ++pos_;
        break;
      }
      // Raw control bytes must be escaped; bytes at or above 0x80 are not checked here, and text()
      // replaces invalid ones with U+FFFD when it reads them.
      if (c < 0x20) return unexpected("in string literal");
      if (c != '\\') {
        ++pos_;
        continue;
      }
      ++pos_;
      if (atEnd()) return unexpected("in string escape code");
      switch (peek()) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          ++pos_;
          break;
        case 'u':
          ++pos_;
          for (int i = 0; i < 4; ++i, ++pos_) {
            if (atEnd() || !hex(peek())) return unexpected("in \\u hexadecimal character escape");
          }
          break;
        default:
          return unexpected("in string escape code");
      }
    }
    Value v;
    v.kind = Value::Kind::String;
    v.literal = std::string(src_.substr(start, pos_ - start));
    return v;
  }

  Result<void> enter() {
    // Every successful object() or array() lowers depth_ again; a failure leaves it raised, and
    // every failure ends the parse.
    if (++depth_ > kMaxDepth) return fail(pos_, "nesting is deeper than " + std::to_string(kMaxDepth) + " levels");
    return {};
  }

  Result<Value> object() {
    if (auto ok = enter(); !ok) return Fail(ok.error());
    ++pos_;  // {
    Value obj;
    obj.kind = Value::Kind::Object;
    auto gap = extra();
    if (!gap) return Fail(gap.error());
    // An empty container keeps all the extra text inside it as closing, e.g. " " for "{ }", with
    // no members and no trailing comma.
    if (!atEnd() && peek() == '}') {
      obj.closing = std::move(*gap);
      ++pos_;
      --depth_;
      return obj;
    }
    for (;;) {
      // A '}' after a comma was handled already, so a name must come now; "{,}" fails at the ','.
      if (atEnd() || peek() != '"') return unexpected("looking for beginning of object member name");
      Member m;
      auto name = string();
      if (!name) return name;
      m.name = std::move(*name);
      // gap holds the text after "{" or after the previous comma and becomes the name's leading
      // text.
      m.name.before = std::move(*gap);
      auto beforeColon = extra();
      if (!beforeColon) return Fail(beforeColon.error());
      m.name.after = std::move(*beforeColon);
      if (atEnd() || peek() != ':') return unexpected("after object member name");
      ++pos_;
      auto beforeValue = extra();
      if (!beforeValue) return Fail(beforeValue.error());
      auto v = value("looking for beginning of object member value");
      if (!v) return v;
      m.value = std::move(*v);
      m.value.before = std::move(*beforeValue);
      auto afterValue = extra();
      if (!afterValue) return Fail(afterValue.error());
      m.value.after = std::move(*afterValue);
      obj.members.push_back(std::move(m));
      if (!atEnd() && peek() == ',') {
        ++pos_;
        gap = extra();
        if (!gap) return Fail(gap.error());
        if (!atEnd() && peek() == '}') {
          // With a trailing comma the last value keeps the text before the comma and closing gets
          // the text after it.
          obj.trailingComma = true;
          obj.closing = std::move(*gap);
          break;
        }
        continue;
      }
      if (!atEnd() && peek() == '}') {
        // Without a trailing comma the text before "}" moves from the last value to closing, so in
        // {"a":1 } closing is " " and the value's after is empty.
        obj.closing = std::move(obj.members.back().value.after);
        obj.members.back().value.after.clear();
        break;
      }
      return unexpected("after object member value");
    }
    ++pos_;  // }
    --depth_;
    return obj;
  }

  Result<Value> array() {
    if (auto ok = enter(); !ok) return Fail(ok.error());
    ++pos_;  // [
    Value arr;
    arr.kind = Value::Kind::Array;
    auto gap = extra();
    if (!gap) return Fail(gap.error());
    if (!atEnd() && peek() == ']') {
      arr.closing = std::move(*gap);
      ++pos_;
      --depth_;
      return arr;
    }
    for (;;) {
      auto v = value("looking for beginning of value");
      if (!v) return v;
      // As with object names, the text after "[" or the previous comma becomes the element's
      // leading text.
      v->before = std::move(*gap);
      auto after = extra();
      if (!after) return Fail(after.error());
      v->after = std::move(*after);
      arr.elements.push_back(std::move(*v));
      if (!atEnd() && peek() == ',') {
        ++pos_;
        gap = extra();
        if (!gap) return Fail(gap.error());
        if (!atEnd() && peek() == ']') {
          arr.trailingComma = true;
          arr.closing = std::move(*gap);
          break;
        }
        continue;
      }
      if (!atEnd() && peek() == ']') {
        // Same move as in object(): with no trailing comma the text before "]" belongs to closing,
        // not to the last element.
        arr.closing = std::move(arr.elements.back().after);
        arr.elements.back().after.clear();
        break;
      }
      return unexpected("after array element");
    }
    ++pos_;  // ]
    --depth_;
    return arr;
  }
};

}  // namespace

// A fresh Parser for each call starts pos_ and depth_ at zero.
Result<Value> Parse(std::string_view text) { return Parser(text).document(); }

}  // namespace ovmcp::jsonc
