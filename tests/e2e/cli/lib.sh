# Helpers for the command-line end-to-end tests. Source it with the binary as $1.
set -u
bin=$(realpath "$1")
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A directory on PATH where the program is found as "ov-mcp", as users call it.
mkdir "$work/bin"
ln -s "$bin" "$work/bin/ov-mcp"
PATH="$work/bin:$PATH"

fail() {
  printf 'FAIL: %s\n' "$1" >&2
  failures=$((failures + 1))
}

# expect_eq <what> <got> <want>
expect_eq() {
  if [[ $2 != "$3" ]]; then
    fail "$1"
    printf '  got:  %q\n  want: %q\n' "$2" "$3" >&2
  fi
}

# run <args...>: runs ov-mcp with no input; sets rc, out and err (whole, trailing newlines kept).
run() {
  "$bin" "$@" <"/dev/null" >"$work/out" 2>"$work/err"
  rc=$?
  IFS= read -r -d '' out <"$work/out"
  IFS= read -r -d '' err <"$work/err"
}

finish() {
  if ((failures)); then
    printf '%d check(s) failed\n' "$failures" >&2
    exit 1
  fi
  exit 0
}
