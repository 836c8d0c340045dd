/*
 * Builds the text form by walking a parsed value recursively and appending everything to one
 * buffer, which TextForm creates and returns. All three number kinds go through FormatGeneral as
 * doubles, so an integer prints in the same form as a float.
 */
#include "platform/json/textform.hpp"

namespace ovmcp::json {
namespace {

void append(std::string& out, const Value& v) {
  switch (v.type()) {
    case Value::value_t::null:
    case Value::value_t::discarded:
    case Value::value_t::binary:
      out += "<nil>";
      break;
    case Value::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      break;
    case Value::value_t::number_integer:
      // The int64 becomes a double first, so integers beyond 2^53 are rounded before formatting.
      out += FormatGeneral(static_cast<double>(v.get<std::int64_t>()));
      break;
    case Value::value_t::number_unsigned:
      out += FormatGeneral(static_cast<double>(v.get<std::uint64_t>()));
      break;
    case Value::value_t::number_float:
      out += FormatGeneral(v.get<double>());
      break;
    case Value::value_t::string:
      out += v.get_ref<const std::string&>();
      break;
    case Value::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ' ';
        first = false;
        append(out, e);
      }
      out += ']';
      break;
    }
    case Value::value_t::object: {
      out += "map[";
      bool first = true;
      // Members come out in the order items() yields them, separated by single spaces; e.g.
      // {"a":1,"b":[2,"x"]} gives "map[a:1 b:[2 x]]".
      for (const auto& [k, e] : v.items()) {
        if (!first) out += ' ';
        first = false;
        out += k;
        out += ':';
        append(out, e);
      }
      out += ']';
      break;
    }
  }
}

}  // namespace

std::string TextForm(const Value& v) {
  std::string out;
  append(out, v);
  return out;
}

}  // namespace ovmcp::json
