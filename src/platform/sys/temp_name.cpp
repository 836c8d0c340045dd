/*
 * Builds the names of the files kept beside a file while it is replaced: TempName adds twelve
 * random lower-case hex digits to TempPrefix, and IsTempOf accepts exactly that shape, so
 * temporary files left by any run can be found.
 */
#include "platform/sys/temp_name.hpp"

#include <random>

#include "platform/text/chars.hpp"

namespace ovmcp::sys {

std::string TempPrefix(const std::string& base) { return "." + base + ".tmp"; }

std::string TempName(const std::string& base) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::string s = TempPrefix(base);
  auto v = rng();
  // Each digit takes the low four bits of v and then shifts, lowest first, so twelve digits use 48
  // of the 64 random bits.
  for (int i = 0; i < 12; ++i, v >>= 4) s += text::kLowerHex[v & 0xF];
  return s;
}

bool IsTempOf(std::string_view name, const std::string& base) {
  const std::string prefix = TempPrefix(base);
  if (!name.starts_with(prefix) || name.size() != prefix.size() + 12) return false;
  return name.substr(prefix.size()).find_first_not_of(text::kLowerHex) == std::string_view::npos;
}

std::string LockName(const std::string& base) { return "." + base + ".ov-mcp-lock"; }

}  // namespace ovmcp::sys
