#!/usr/bin/env bash
# Cross-builds ov-mcp.exe and every test for Windows with MinGW-w64 and runs them under wine:
# the unit tests and the end-to-end tests of the built ov-mcp.exe (tests/e2e-windows).
# The build goes to build-windows/ (scripts/build-windows.sh, with dependencies built once into
# a cache outside the tree). Each run uses a new wine prefix and ends its wineserver.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/build-windows.sh
dir=build-windows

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
