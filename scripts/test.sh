#!/usr/bin/env bash
# Checks the formatting, builds everything and runs every test: the normal build (warnings as
# errors) with unit and end-to-end tests, then the unit tests again under AddressSanitizer +
# UndefinedBehaviorSanitizer, then the concurrency tests under ThreadSanitizer, then each fuzzer
# for 30 seconds (scripts/fuzz.sh), then the Windows build under wine (scripts/test-windows.sh),
# then the release packages made from the normal and the Windows build (scripts/check-package.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
# Each stage says how long it took, so a slow one is seen at once.
started=$SECONDS
stage() {
  echo "test: $1 done after $((SECONDS - started)) s" >&2
}
scripts/setup.sh

# Node packages of the end-to-end clients (the official MCP SDK), pinned by their lock files.
while IFS= read -r lock; do
  d=$(dirname "$lock")
  if [ ! -d "$d/node_modules" ] || [ "$lock" -nt "$d/node_modules/.package-lock.json" ]; then
    (cd "$d" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done < <(find tests bench -name package-lock.json -not -path '*/node_modules/*' 2>/dev/null)
stage "setup"

# Formatting is the machine's: a file that .clang-format would change fails the run.
git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror
stage "formatting"

scripts/check-macos.sh  # every source compiles for macOS (README: macOS)
stage "macOS compile check"

jobs=$(nproc)
scripts/build.sh build -DOVMCP_WERROR=ON
ctest --test-dir build --output-on-failure -j"$jobs"
stage "build and every test"

scripts/build.sh build-asan -DOVMCP_WERROR=ON -DOVMCP_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -- --target unit_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -L unit --output-on-failure -j"$jobs"
stage "sanitizers"

# Serving with parallel tool calls, and many calls through the real HTTP client and token
# source at once, under ThreadSanitizer: two test programs, a few minutes.
scripts/build.sh build-tsan -DOVMCP_WERROR=ON -DOVMCP_TSAN=ON -DCMAKE_BUILD_TYPE=Debug -- --target mcp_test commands_test
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/platform/mcp/mcp_test --gtest_filter='Parallel*:ServeFds*'
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/commands/commands_test --gtest_filter='ServeParallel*:ServeSignal*'
stage "thread sanitizer"

scripts/fuzz.sh all 30
stage "fuzzers"

scripts/test-windows.sh
stage "Windows under wine"

# Packaging the trees built above compiles nothing: a few seconds of CPack, then the checks.
scripts/check-package.sh --build-dir build
stage "packages"
