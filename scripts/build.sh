#!/usr/bin/env bash
# Configures and builds one tree:
#   scripts/build.sh [build-dir] [cmake configure flags...] [-- cmake --build flags...]
# A relative build-dir is taken from the repository root, wherever this is called from. The
# tree is configured on every call, so flags given now are applied even to a tree built before
# (the cache keeps them for later calls that give none).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
dir=${1:-build}
shift || true
configure=()
while (($#)) && [ "$1" != "--" ]; do configure+=("$1"); shift; done
(($#)) && shift
scripts/setup.sh build
cmake -S . -B "$dir" -G Ninja "${configure[@]}" >/dev/null
cmake --build "$dir" "$@"
