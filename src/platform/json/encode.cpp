#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/json/json.hpp"
#include "platform/text/chars.hpp"
#include "platform/text/utf8.hpp"

namespace ovmcp::json {
namespace {

// True when none of the eight bytes at p needs escaping: all are ASCII from 0x20 up and none
// is '"', '\\', '<', '>' or '&'.
bool plainASCII8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  auto hasByte = [&](unsigned char b) {
    const std::uint64_t x = v ^ (ones * b);
    return ((x - ones) & ~x & highs) != 0;
  };
  const bool controlOrHigh = (((v - ones * 0x20) | v) & highs) != 0;
  return !controlOrHigh && !hasByte('"') && !hasByte('\\') && !hasByte('<') && !hasByte('>') && !hasByte('&');
}

void writeString(std::string& out, std::string_view s) {
  out += '"';
  std::size_t start = 0;  // first byte not yet copied
  auto flush = [&](std::size_t upto) { out.append(s.substr(start, upto - start)); };
  for (std::size_t i = 0; i < s.size();) {
    // Skip eight plain ASCII bytes at a time: API bodies are long and mostly plain.
    while (i + 8 <= s.size() && plainASCII8(s.data() + i)) i += 8;
    if (i >= s.size()) break;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c >= 0x20 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&') {
        ++i;
        continue;
      }
      flush(i);
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          out += "\\u00";
          out += text::kLowerHex[c >> 4];
          out += text::kLowerHex[c & 0xF];
      }
      start = ++i;
      continue;
    }
    const auto d = utf8::Decode(s, i);
    if (d.width == 1 && d.rune == utf8::kReplacement) {
      flush(i);
      out += "\\ufffd";
      start = ++i;
      continue;
    }
    if (d.rune == 0x2028 || d.rune == 0x2029) {
      flush(i);
      out += d.rune == 0x2028 ? "\\u2028" : "\\u2029";
      start = i + d.width;
    }
    i += d.width;
  }
  flush(s.size());
  out += '"';
}

struct Writer {
  const EncodeOptions& opts;
  std::string out;
  bool failed = false;
  std::string failure;

  void newline(int depth) {
    if (opts.indent.empty()) return;
    out += '\n';
    for (int i = 0; i < depth; ++i) out += opts.indent;
  }

  void number(double d) {
    if (std::isnan(d) || std::isinf(d)) {
      if (!failed) {
        failed = true;
        failure = std::string("json: unsupported value: ") + (std::isnan(d) ? "NaN" : d > 0 ? "+Inf" : "-Inf");
      }
      out += '0';
      return;
    }
    out += FormatNumber(d);
  }

  void value(const Value& v, int depth) {
    switch (v.type()) {
      case Value::value_t::null:
      case Value::value_t::discarded:
        out += "null";
        break;
      case Value::value_t::boolean:
        out += v.get<bool>() ? "true" : "false";
        break;
      case Value::value_t::number_integer:
        number(static_cast<double>(v.get<std::int64_t>()));
        break;
      case Value::value_t::number_unsigned:
        number(static_cast<double>(v.get<std::uint64_t>()));
        break;
      case Value::value_t::number_float:
        number(v.get<double>());
        break;
      case Value::value_t::string:
        writeString(out, v.get_ref<const std::string&>());
        break;
      case Value::value_t::binary:
        out += "null";
        break;
      case Value::value_t::array: {
        if (v.empty()) {
          out += "[]";
          break;
        }
        out += '[';
        bool first = true;
        for (const auto& e : v) {
          if (!first) out += ',';
          first = false;
          newline(depth + 1);
          value(e, depth + 1);
        }
        newline(depth);
        out += ']';
        break;
      }
      case Value::value_t::object: {
        if (v.empty()) {
          out += "{}";
          break;
        }
        out += '{';
        bool first = true;
        for (const auto& [k, e] : v.items()) {
          if (!first) out += ',';
          first = false;
          newline(depth + 1);
          writeString(out, k);
          out += opts.indent.empty() ? ":" : ": ";
          value(e, depth + 1);
        }
        newline(depth);
        out += '}';
        break;
      }
    }
  }
};

}  // namespace

Result<std::string> Encode(const Value& v, const EncodeOptions& opts) {
  Writer w{opts, {}, false, {}};
  w.value(v, 0);
  if (w.failed) return Fail(w.failure);
  return std::move(w.out);
}

std::string EncodeCompact(const Value& v) {
  static const EncodeOptions compact;
  Writer w{compact, {}, false, {}};
  w.value(v, 0);
  return std::move(w.out);
}

std::string EncodeString(std::string_view s) {
  std::string out;
  writeString(out, s);
  return out;
}

void AppendString(std::string& out, std::string_view s) { writeString(out, s); }

}  // namespace ovmcp::json
