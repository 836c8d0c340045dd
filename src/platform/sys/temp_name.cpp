#include "platform/sys/temp_name.hpp"

#include <random>

namespace ovmcp::sys {

std::string TempSuffix() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s = ".tmp";
  auto v = rng();
  for (int i = 0; i < 12; ++i, v >>= 4) s += kDigits[v & 0xF];
  return s;
}

}  // namespace ovmcp::sys
