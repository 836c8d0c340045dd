#pragma once
// How the value of a list flag reads: names separated by commas.
#include <string_view>
#include <vector>

namespace ovmcp::cli {

// The names in one value: split at commas, blanks around each trimmed, empty ones left out.
std::vector<std::string_view> SplitList(std::string_view value);

}  // namespace ovmcp::cli
