#pragma once
// Token lifetimes given as text.
#include <optional>
#include <string_view>

namespace ovmcp::oauth2 {

// The lifetime in whole seconds that decimal text gives ("120", "-5", "1.2e2", "inf"), judged
// as a JSON number's double is: a value whose nearest double is whole counts as that whole
// number. Values beyond the longest lifetime, however large, count as that (or as its
// negative); nothing for a fraction, NaN or other text.
std::optional<long long> ParseLifetime(std::string_view text);

}  // namespace ovmcp::oauth2
