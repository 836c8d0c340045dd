# Arguments nested to the deepest level the parser accepts are answered, not a crash, even when
# the main thread's stack is small (as on Windows, or under a low `ulimit -s`).
#   deep_nesting.sh GATEWAY_HARNESS
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
harness=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The message object, params and arguments take three of the 10,000 levels.
depth=9997
nested=$(printf '[%.0s' $(seq $depth))$(printf ']%.0s' $(seq $depth))
for call in ApplicationsPost:body ApplicationsList:filter ApplicationsGet:appId; do
  tool=${call%%:*} arg=${call#*:}
  printf '{"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"%s","arguments":{"%s":%s}}}\n' \
    "$tool" "$arg" "$nested" >"$work/in"
  # Port 9 on 127.0.0.1 refuses: the call's result is an error, after every walk of the input.
  (ulimit -s 1024 && exec "$harness" http://127.0.0.1:9 --enable-writes) <"$work/in" >"$work/out" 2>"$work/err"
  rc=$?
  expect_eq "$tool: exit status" "$rc" 0
  expect_prefix "$tool: reply" "$(head -c 40 "$work/out")" '{"id":7,"jsonrpc":"2.0","result":'
done
report_failures
