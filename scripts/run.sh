#!/usr/bin/env bash
# Builds ov-mcp (the program alone, none of the tests) and runs it with the given arguments:
#   scripts/run.sh --help
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" build -- --target ov-mcp >&2
exec "$root/build/ov-mcp" "$@"
