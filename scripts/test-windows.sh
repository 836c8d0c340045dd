#!/usr/bin/env bash
# Cross-builds ov-mcp.exe and every test for Windows with MinGW-w64 and runs them under wine:
# the unit tests and the end-to-end tests of the built ov-mcp.exe (tests/e2e-windows).
# Dependencies are built once into a cache outside the tree (scripts/windows-deps.sh); the
# build goes to build-windows/. Each run uses a new wine prefix and ends its wineserver.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
prefix=$(scripts/windows-deps.sh)

dir=build-windows
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DOVMCP_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVMCP_WERROR=ON >/dev/null
fi
cmake --build "$dir"

export WINEPREFIX WINEDEBUG=-all
WINEPREFIX=$(mktemp -d)/wine
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$(dirname "$WINEPREFIX")"
}
trap cleanup EXIT
# One server for the whole run, started before anything else so that the helper processes
# wineboot starts hold no test's output open: a server that times out between two tests races
# the next test's start ("wine client error: ... Connection reset by peer").
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1 </dev/null
wineboot -i >/dev/null 2>&1
# wine itself now and then fails to start a process (empty output, "wine client error"); a
# test that fails is run once more before it counts.
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --repeat until-pass:2 "$@"
