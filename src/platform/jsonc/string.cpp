/*
 * Converts between string literals and their text. text() resolves the escapes of a literal the
 * parser accepted or String built, String escapes arbitrary bytes into a literal, Find looks
 * members up by resolved name, and InBlockComment walks a run of extra text. Both directions turn
 * each invalid UTF-8 byte into U+FFFD, so text(String(t)) gives back t whenever t is valid UTF-8.
 */
#include "platform/jsonc/jsonc.hpp"
#include "platform/text/chars.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::jsonc {
namespace {

char32_t hex4(std::string_view s, std::size_t i) {
  char32_t r = 0;
  // The digits are not checked here: the parser already required four hex digits. Each one shifts
  // in four bits, so "00e9" gives 0xE9.
  for (std::size_t k = 0; k < 4; ++k) r = (r << 4) | static_cast<char32_t>(text::HexValue(s[i + k]));
  return r;
}

}  // namespace

const Member* Value::Find(std::string_view name) const {
  for (const Member& m : members) {
    if (m.name.text() == name) return &m;
  }
  return nullptr;
}

Member* Value::Find(std::string_view name) { return const_cast<Member*>(static_cast<const Value&>(*this).Find(name)); }

std::string Value::text() const {
  // A String made in code with an empty literal also gives "", since it has no quotes to strip.
  if (kind != Kind::String || literal.size() < 2) return {};
  // The literal was checked by the parser (or made by String), so escapes are well formed.
  const std::string_view s = std::string_view(literal).substr(1, literal.size() - 2);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != '\\') {
      const auto d = utf8::Decode(s, i);
      if (d.rune == utf8::kReplacement && d.width == 1) {
        utf8::Append(out, utf8::kReplacement);
      } else {
        out.append(s.substr(i, d.width));
      }
      i += d.width;
      continue;
    }
    // The parser requires a character after every backslash, so s[i + 1] is in range.
    const char e = s[i + 1];
    i += 2;
    switch (e) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        char32_t r = hex4(s, i);
        i += 4;
        if (r >= 0xD800 && r < 0xDC00) {
          // A high surrogate counts only when a low one follows.
          if (i + 6 <= s.size() && s[i] == '\\' && s[i + 1] == 'u') {
            const char32_t low = hex4(s, i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
              r = 0x10000 + ((r - 0xD800) << 10) + (low - 0xDC00);
              i += 6;
            } else {
              // Only the high half becomes U+FFFD; i is not advanced, so the escape that follows
              // is decoded on its own in the next pass.
              r = utf8::kReplacement;
            }
          } else {
            r = utf8::kReplacement;
          }
        } else if (r >= 0xDC00 && r < 0xE000) {
          r = utf8::kReplacement;
        }
        utf8::Append(out, r);
        break;
      }
      default:  // " \ /
        out += e;
    }
  }
  return out;
}

Value String(std::string_view text) {
  std::string lit = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Valid multi-byte characters are copied unchanged; each invalid byte becomes one U+FFFD.
    if (c >= 0x80) {
      const auto d = utf8::Decode(text, i);
      if (d.rune == utf8::kReplacement && d.width == 1) {
        utf8::Append(lit, utf8::kReplacement);
      } else {
        lit.append(text.substr(i, d.width));
      }
      i += d.width;
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        lit += "\\\"";
        break;
      case '\\':
        lit += "\\\\";
        break;
      case '\b':
        lit += "\\b";
        break;
      case '\f':
        lit += "\\f";
        break;
      case '\n':
        lit += "\\n";
        break;
      case '\r':
        lit += "\\r";
        break;
      case '\t':
        lit += "\\t";
        break;
      default:
        if (c < 0x20) {
          lit += "\\u00";
          lit += text::kLowerHex[c >> 4];
          lit += text::kLowerHex[c & 0xF];
        } else {
          lit += static_cast<char>(c);
        }
    }
  }
  lit += '"';
  Value v;
  v.kind = Value::Kind::String;
  v.literal = std::move(lit);
  return v;
}

bool InBlockComment(std::string_view extra, std::size_t pos) {
  for (std::size_t i = 0; i < extra.size() && i <= pos;) {
    if (extra.substr(i).starts_with("/*")) {
      std::size_t end = extra.find("*/", i + 2);
      end = end == std::string_view::npos ? extra.size() : end + 2;
      if (pos < end) return true;
      i = end;
    } else if (extra.substr(i).starts_with("//")) {
      const std::size_t end = extra.find('\n', i + 2);
      // A run that ends inside a line comment with no line feed contains no block comment from
      // here on, so the answer is false.
      if (end == std::string_view::npos) return false;
      i = end + 1;
    } else {
      ++i;
    }
  }
  return false;
}

}  // namespace ovmcp::jsonc
