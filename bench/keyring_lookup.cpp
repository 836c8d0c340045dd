// The bare Secret Service lookup of the stored credentials and nothing else, as its own lean
// process: what `ov-mcp serve` cannot avoid paying before its first reply. It prints one line
// when the lookup is done (so process teardown is not counted) and exits 0 when it found the
// entry.
#include <cstdio>

#include "platform/keyring/keyring.hpp"

int main() {
  const bool found = ovmcp::keyring::System()->Get("ov-mcp", "credentials").has_value();
  std::fputs("\n", stdout);
  std::fflush(stdout);
  return found ? 0 : 1;
}
