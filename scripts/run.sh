#!/usr/bin/env bash
# Builds ov-mcp and runs it with the given arguments: scripts/run.sh --help
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" "$root/build" >&2
exec "$root/build/ov-mcp" "$@"
