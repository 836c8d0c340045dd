#!/usr/bin/env bash
# Configures and builds one tree:
#   scripts/build.sh [build-dir] [cmake configure flags...] [-- cmake --build flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
configure=()
while (($#)) && [ "$1" != "--" ]; do configure+=("$1"); shift; done
(($#)) && shift
"$(dirname "$0")/setup.sh"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}" >/dev/null
fi
cmake --build "$dir" "$@"
