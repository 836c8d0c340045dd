# Assertions shared by the end-to-end scripts. Source it; call report_failures at the end.
failures=0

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

# expect_match <what> <got> <extended regex>
expect_match() {
  if ! [[ $2 =~ $3 ]]; then
    fail "$1"
    printf '  got:  %q\n  want: /%s/\n' "$2" "$3" >&2
  fi
}

# expect_prefix <what> <got> <want prefix>
expect_prefix() {
  if [[ $2 != "$3"* ]]; then
    fail "$1"
    printf '  got:  %q\n  want: %q...\n' "$2" "$3" >&2
  fi
}

# Exits 1 when any check failed, else returns.
report_failures() {
  if ((failures)); then
    printf '%d check(s) failed\n' "$failures" >&2
    exit 1
  fi
}
