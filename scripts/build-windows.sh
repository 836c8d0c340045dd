#!/usr/bin/env bash
# Cross-builds for Windows with MinGW-w64 into build-windows/:
#   scripts/build-windows.sh [cmake --build flags...]     such as --target ov-mcp
# The dependencies come from scripts/windows-deps.sh, which builds them once into a cache
# outside the tree (about 5-9 minutes the first time, for libcurl).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
prefix=$(scripts/windows-deps.sh)

scripts/build.sh build-windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DOVMCP_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVMCP_WERROR=ON -- "$@"
