#!/usr/bin/env bash
# Checks the formatting, builds everything and runs every test: the normal build (warnings as
# errors) with unit and end-to-end tests, then the unit tests again under AddressSanitizer +
# UndefinedBehaviorSanitizer, then each fuzzer for 30 seconds (scripts/fuzz.sh), then the
# Windows build under wine (scripts/test-windows.sh), then the release packages made from the
# normal and the Windows build (scripts/check-package.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh

# Node packages of the end-to-end clients (the official MCP SDK), pinned by their lock files.
while IFS= read -r lock; do
  d=$(dirname "$lock")
  if [ ! -d "$d/node_modules" ] || [ "$lock" -nt "$d/node_modules/.package-lock.json" ]; then
    (cd "$d" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done < <(find tests bench -name package-lock.json -not -path '*/node_modules/*' 2>/dev/null)

# Formatting is the machine's: a file that .clang-format would change fails the run.
git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror
scripts/check-macos.sh  # every source compiles for macOS, arm64 and x86-64 (README: macOS)

jobs=$(nproc)
scripts/build.sh build -DOVMCP_WERROR=ON
ctest --test-dir build --output-on-failure -j"$jobs"

scripts/build.sh build-asan -DOVMCP_WERROR=ON -DOVMCP_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -- --target unit_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -L unit --output-on-failure -j"$jobs"

scripts/fuzz.sh all 30

scripts/test-windows.sh

# Packaging the trees built above compiles nothing: a few seconds of CPack, then the checks.
scripts/check-package.sh --build-dir build
