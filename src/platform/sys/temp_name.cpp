#include "platform/sys/temp_name.hpp"

#include <random>

#include "platform/text/chars.hpp"

namespace ovmcp::sys {

std::string TempSuffix() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::string s = ".tmp";
  auto v = rng();
  for (int i = 0; i < 12; ++i, v >>= 4) s += text::kLowerHex[v & 0xF];
  return s;
}

}  // namespace ovmcp::sys
