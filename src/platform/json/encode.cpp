/*
 * Turns a JSON value into text by a recursive walk of one Writer, which appends to a single
 * string: scalars are written directly, strings through AppendEscaped, and every number as a
 * double through FormatNumber. With an indent, each element starts a new line one level deeper and
 * the closing bracket goes back to the outer level; empty containers stay on one line. A NaN or
 * infinity marks the walk as failed, but the walk goes on, so Encode reports the first such value
 * and EncodeCompact, which ignores the flag, writes 0 in its place.
 */
#include <cmath>
#include <cstdint>

#include "platform/json/json.hpp"

namespace ovmcp::json {
namespace {

void writeString(std::string& out, std::string_view s) {
  out += '"';
  AppendEscaped(out, s);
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
        // Only the first unsupported number is named; the 0 written in its place keeps the text
        // well-formed, but Encode returns the failure and drops the text.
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
        // An int64 beyond 2^53 comes out as the nearest double, e.g. 9007199254740993 as
        // 9007199254740992.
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
          // With indent "  ", {"a":1} becomes an opening brace, a newline, two spaces, "a": 1, a
          // newline and a closing brace.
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

}  // namespace ovmcp::json
