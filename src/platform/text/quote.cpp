#include "platform/text/quote.hpp"

#include "platform/text/chars.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp {
namespace {

// Go's unicode.IsPrint is true for letters, marks, numbers, punctuation, symbols and the
// ASCII space. Without Unicode tables we treat as non-printable the categories a person
// would want escaped: controls, separators other than the space, format characters,
// private use and non-characters.
bool isPrint(char32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  if (r < 0xA0) return false;                // C1 controls
  if (r == 0xA0 || r == 0xAD) return false;  // no-break space, soft hyphen
  if (r == 0x1680 || (r >= 0x2000 && r <= 0x200F)) return false;
  if (r >= 0x2028 && r <= 0x202F) return false;
  if (r >= 0x205F && r <= 0x206F) return false;
  if (r == 0x3000 || r == 0xFEFF) return false;
  if (r >= 0x0600 && r <= 0x0605) return false;
  if (r == 0x061C || r == 0x06DD || r == 0x070F || r == 0x180E) return false;
  if (r >= 0xD800 && r <= 0xF8FF) return false;  // surrogates, private use
  if (r >= 0xFFF9 && r <= 0xFFFB) return false;
  if ((r & 0xFFFE) == 0xFFFE) return false;  // non-characters
  if (r >= 0xFDD0 && r <= 0xFDEF) return false;
  if (r >= 0xE0000 && r <= 0xE0FFF) return false;  // tags
  if (r >= 0xF0000) return false;                  // private use planes
  return true;
}

void appendHex(std::string& out, char32_t v, int digits) {
  for (int i = digits - 1; i >= 0; --i) out += text::kLowerHex[(v >> (4 * i)) & 0xF];
}

// Appends the escape of a control character.
void appendControl(std::string& out, char32_t r) {
  switch (r) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
    default:
      if (r < 0x80) {
        out += "\\x";
        appendHex(out, r, 2);
      } else {
        out += "\\u";
        appendHex(out, r, 4);
      }
  }
}

}  // namespace

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const auto [r, width] = utf8::Decode(s, i);
    if (width == 1 && r == utf8::kReplacement) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(s[i]), 2);
      i += 1;
      continue;
    }
    switch (r) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (isPrint(r)) {
          out.append(s.substr(i, width));
        } else if (r < 0x20 || r == 0x7F) {
          appendControl(out, r);
        } else if (r < 0x10000) {
          out += "\\u";
          appendHex(out, r, 4);
        } else {
          out += "\\U";
          appendHex(out, r, 8);
        }
    }
    i += width;
  }
  out += '"';
  return out;
}

namespace {

std::string visible(std::string_view s, bool lines) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto [r, width] = utf8::Decode(s, i);
    const auto byte = static_cast<unsigned char>(s[i]);
    if (width == 1 && r == utf8::kReplacement && byte < 0xA0) {
      // A stray byte that an 8-bit terminal would take for a C1 control.
      out += "\\x";
      appendHex(out, byte, 2);
    } else if (utf8::IsControl(r) && !(lines && (r == '\t' || r == '\n'))) {
      appendControl(out, r);
    } else {
      out.append(s.substr(i, width));
    }
    i += width;
  }
  return out;
}

}  // namespace

std::string Visible(std::string_view s) { return visible(s, true); }

std::string VisibleLine(std::string_view s) { return visible(s, false); }

}  // namespace ovmcp
