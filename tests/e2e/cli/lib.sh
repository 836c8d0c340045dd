# Helpers for the command-line end-to-end tests. Source it with the binary as $1.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
bin=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A directory on PATH where the program is found as "ov-mcp", as users call it.
mkdir "$work/bin"
ln -s "$bin" "$work/bin/ov-mcp"
PATH="$work/bin:$PATH"

# run <args...>: runs ov-mcp with no input; sets rc, out and err (whole, trailing newlines kept).
run() {
  "$bin" "$@" <"/dev/null" >"$work/out" 2>"$work/err"
  rc=$?
  IFS= read -r -d '' out <"$work/out"
  IFS= read -r -d '' err <"$work/err"
}

finish() {
  report_failures
  exit 0
}
