#pragma once
// The text form of a value as a path or query argument: strings as themselves, numbers in
// Go's %v form (5, 2.5, 123456, 0.0001, 1e+06, 1.234567e+06, 1e-05), arrays as "[a b]",
// objects as "map[k:v]" (keys in byte order), null inside them as "<nil>".
#include <string>

#include "platform/json/json.hpp"

namespace ovmcp::json {

std::string TextForm(const Value& v);

// A float64 in Go's %v form.
std::string FormatGeneral(double d);

}  // namespace ovmcp::json
