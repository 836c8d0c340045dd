# Helpers for the credential end-to-end scripts. Source it after setting bin (ov-mcp) and
# fake_api; it starts the fake API with the test client's credentials.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
work=$(mktemp -d)
secret="CANARY-e2e-$$-s3cr3t"
client_id="e2e-client"
# Every stdout and stderr of ov-mcp is kept here, to prove the secret never shows.
: >"$work/everything"

# run <args...>: runs ov-mcp with standard input from $input (default: none); sets rc, out, err.
run() {
  "$bin" "$@" <"${input:-/dev/null}" >"$work/out" 2>"$work/err"
  rc=$?
  slurp
}

# Reads $work/out and $work/err into out and err (trailing newlines kept) and keeps them.
slurp() {
  IFS= read -r -d '' out <"$work/out"
  IFS= read -r -d '' err <"$work/err"
  cat "$work/out" "$work/err" >>"$work/everything"
}

# What the Secret Service holds for ov-mcp, byte for byte ("<none>" when nothing).
stored() {
  if secret-tool lookup service ov-mcp username credentials >"$work/stored" 2>/dev/null; then
    IFS= read -r -d '' got <"$work/stored"
    printf '%s' "$got"
  else
    printf '<none>'
  fi
}

plant() { printf '%s' "$1" | secret-tool store --label=planted service ov-mcp username credentials; }

# The fake API ends when this shell does (its standard input is our pipe) or at finish.
coproc API { exec "$fake_api" --client-id "$client_id" --client-secret "$secret" --require-bearer \
  --big-bytes 1024 --exit-on-stdin-eof; }
api_pid=$API_PID
IFS= read -r port <&"${API[0]}"
origin="http://127.0.0.1:$port"

finish() {
  if grep -qF "$secret" "$work/everything"; then
    fail "the client secret appeared on standard output or standard error"
    grep -nF "$secret" "$work/everything" | head -5 >&2
  fi
  rm -rf "$work"
  kill "$api_pid" 2>/dev/null
  report_failures
  exit 0
}
