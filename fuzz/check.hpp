#pragma once
// How a fuzz target reports a broken property: it aborts, which libFuzzer records as a crash
// together with the input that caused it.
#include <cstdlib>

namespace ovmcp::fuzz {

inline void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace ovmcp::fuzz
