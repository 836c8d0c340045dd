#!/usr/bin/env bash
# Builds the release packages into dist/ with CPack:
#   scripts/package.sh [--build-dir DIR] [--windows]
# - ov-mcp_<version>_<arch>.deb and ov-mcp-<version>-Linux.tar.gz: the program, its shell
#   completions and manual page, README, changelog and licence, from a Release build of the
#   program alone in build-release/, or from DIR, a tree already built (the test run packages
#   build/, which costs no compile);
# - ov-mcp-<version>-win64.zip: ov-mcp.exe, README.md and LICENSE.txt, and
#   ov-mcp-<version>-win64.mcpb, the Claude Desktop bundle (manifest.json and ov-mcp.exe), from
#   the Windows cross build in build-windows/ when it is there. --windows makes that build first
#   when it is not.
# A relative DIR is taken from the repository root.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

dir=build-release
windows=0
while (($#)); do
  case $1 in
    --build-dir) dir=${2:?--build-dir needs a folder}; shift 2 ;;
    --windows) windows=1; shift ;;
    *) echo "usage: scripts/package.sh [--build-dir DIR] [--windows]" >&2; exit 2 ;;
  esac
done

scripts/setup.sh package
rm -rf dist
mkdir -p dist

# cpack_into <build dir>: the packages that tree's CPack configuration makes, copied to dist/.
cpack_into() {
  rm -rf "$1/packages"
  if ! cpack --config "$1/CPackConfig.cmake" -B "$1/packages" >"$1/cpack.log" 2>&1; then
    cat "$1/cpack.log" >&2
    return 1
  fi
  find "$1/packages" -maxdepth 1 -type f -exec cp {} dist/ \;
}

flags=()
[ "$dir" = build-release ] && flags=(-DCMAKE_BUILD_TYPE=Release -DOVMCP_TESTS=OFF)
# Only what gets installed: the program and the files it writes about itself.
scripts/build.sh "$dir" "${flags[@]}" -- --target ov-mcp ovmcp_docs
cpack_into "$dir"

win=build-windows
if [ ! -f "$win/build.ninja" ] && ((windows)); then
  scripts/build-windows.sh --target ov-mcp
fi
if [ -f "$win/build.ninja" ]; then
  cmake --build "$win" --target ov-mcp ovmcp_bundle
  cpack_into "$win"
  # The bundle of the same version as the zip: ov-mcp-<version>-win64.mcpb.
  zips=(dist/*-win64.zip)
  cp "$win/$(basename "${zips[0]}" .zip).mcpb" dist/
else
  echo "package: no Windows zip or bundle: they are made from the Windows cross build in $win/, which is not" \
    "there. Make it with scripts/package.sh --windows (the program alone) or scripts/test-windows.sh" \
    "(the program and its tests under wine); both need MinGW-w64 and build its dependencies once" \
    "(scripts/windows-deps.sh, about 10 minutes the first time)." >&2
fi
ls -l dist
