# login, status, serve (under the official MCP SDK client) and logout against the fake API,
# with the real Secret Service of a private session (run it under with_keyring.sh).
#   credentials.sh <ov-mcp> <fake-api> <node> <mcp-client project dir>
bin=$1 fake_api=$2 node=$3
export MCP_CLIENT_DIR=$4
here=$(dirname "$0")
source "$here/lib.sh"
export TZ=UTC0
record="{\"client_id\":\"$client_id\",\"client_secret\":\"$secret\",\"host\":\"$origin\",\"allow_local_http\":true}"

# Nothing stored yet.
run status
expect_eq "status without credentials: status" "$rc" 1
expect_eq "status without credentials: stdout" "$out" ""
expect_eq "status without credentials: stderr" "$err" $'error: no credentials stored; run `ov-mcp login`\n'
run doctor
expect_eq "doctor without credentials" "$err" $'error: no credentials stored; run `ov-mcp login`\n'

# serve fails before reading its input, which is left for the next reader.
printf '{"jsonrpc":"2.0","id":1,"method":"ping"}\n' | { "$bin" serve 2>"$work/err"; echo "rc=$?"; cat; } >"$work/out"
slurp
expect_eq "serve without credentials: stdout" "$out" $'rc=1\n{"jsonrpc":"2.0","id":1,"method":"ping"}\n'
expect_eq "serve without credentials: stderr" "$err" $'error: no credentials stored; run `ov-mcp login`\n'

# Refused logins store nothing.
printf '%s\n' "wrong-$secret" >"$work/in"
input="$work/in" run login --client-id "$client_id" --client-secret-stdin --host "$origin" --allow-local-http
expect_eq "login with a wrong secret: status" "$rc" 1
expect_eq "login with a wrong secret: stderr" "$err" "Verifying credentials against $origin...
error: credential verification failed (use --no-verify to skip): could not obtain a token: oauth2: \"invalid_client\" \"client authentication failed\"
"
printf '%s\n' "$secret" >"$work/in"
input="$work/in" run login --client-id "$client_id" --client-secret-stdin --host "$origin"
expect_match "login of a local host without the opt-in" "$err" "^error: host \"$origin\" is not an allowed production host"
expect_eq "nothing stored after refused logins" "$(stored)" "<none>"

# A good login reads one line of input, verifies, and stores the record byte for byte.
printf '%s\r\nleft for the next reader\n' "$secret" |
  { "$bin" login --client-id "$client_id" --client-secret-stdin --host "$origin" --allow-local-http \
      >"$work/out" 2>"$work/err"; echo "rc=$?" >"$work/rc"; cat >"$work/rest"; }
slurp
expect_eq "login: status" "$(cat "$work/rc")" "rc=0"
expect_eq "login: stdout" "$out" "Saved credentials for $origin"$'\n'
expect_eq "login: stderr" "$err" "Verifying credentials against $origin..."$'\n'
expect_eq "login leaves the rest of its input unread" "$(cat "$work/rest")" "left for the next reader"
expect_eq "stored record" "$(stored)" "$record"

# status and doctor.
for cmd in status doctor; do
  run "$cmd"
  expect_eq "$cmd: status" "$rc" 0
  expect_match "$cmd: stdout" "$out" \
    "^Host:      $origin
Client ID: $client_id
Token:     ok \(expires [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z\)
API:       ok \(GET /api/apps/v1 -> 200\)
$"
  expect_eq "$cmd: stderr" "$err" ""
done

# serve under the MCP SDK client, which hands the server only a minimal environment; the bus
# address is passed on here (the minimal-environment test covers finding it without).
serve_client() {
  PASS_ENV=DBUS_SESSION_BUS_ADDRESS "$node" "$here/serve_client.mjs" "$bin" serve "$@" >"$work/out" 2>"$work/err"
  slurp
}
CALL_TOOL=ApplicationsGet CALL_ARGS='{"appId":"app-7"}' serve_client
expect_eq "serve: read tool" "$out" 'tools=25
isError=false
text={"id":"app-7","name":"App app-7"}
stderr=""
'
CALL_TOOL=AssetsDelete CALL_ARGS='{"id":"a-1"}' serve_client --enable-writes
expect_match "serve --enable-writes: write tool" "$out" \
  '^tools=37
isError=false
text=\{[^
]*"authorized":true[^
]*"method":"DELETE"[^
]*"path":"/api/assets/v1/a-1"[^
]*\}
stderr=""
$'

# Started with its standard input closed, serve finds end of input at once: the keyring
# library's own descriptors must not take descriptor 0 and be waited on.
timeout 20 "$bin" serve <&- >"$work/out" 2>"$work/err"
rc=$?
slurp
expect_eq "serve with standard input closed" "$rc:$out:$err" "0::"

# Records planted by hand: explained, never shown, never rewritten.
plant "not json $secret"
run status
expect_eq "status with a non-JSON record" "$err" $'error: decoding stored credentials: invalid JSON at offset 2\n'
legacy="{\"client_id\":\"$client_id\",\"client_secret\":\"$secret\",\"host\":\"$origin\"}"
plant "$legacy"
run serve
expect_eq "serve with a legacy local record" "$err" "error: validating stored credentials: local HTTP host \"$origin\" now requires an explicit opt-in; run \`ov-mcp login --allow-local-http --host $origin\` to re-save local development credentials
"
expect_eq "the planted record stays as it was" "$(stored)" "$legacy"

# With both variables set the store is not read: a planted record that cannot even be decoded
# stands in the way of neither status nor serve, and stays as it was.
plant "not json $secret"
creds=(OVMCP_CLIENT_ID="$client_id" OVMCP_CLIENT_SECRET="$secret" OVMCP_HOST="$origin" OVMCP_ALLOW_LOCAL_HTTP=1)
env "${creds[@]}" "$bin" status >"$work/out" 2>"$work/err"
rc=$?
slurp
expect_match "status with the variables beside a planted record" "$rc:$out:$err" \
  "^0:Host:      $origin
Client ID: $client_id
Source:    environment \(OVMCP_CLIENT_ID\)
Token:     ok \(expires [^)]*\)
API:       ok \(GET /api/apps/v1 -> 200\)
:$"
export "${creds[@]}"
CALL_TOOL=ApplicationsGet CALL_ARGS='{"appId":"app-8"}' \
  PASS_ENV=DBUS_SESSION_BUS_ADDRESS,OVMCP_CLIENT_ID,OVMCP_CLIENT_SECRET,OVMCP_HOST,OVMCP_ALLOW_LOCAL_HTTP \
  "$node" "$here/serve_client.mjs" "$bin" serve >"$work/out" 2>"$work/err"
slurp
unset OVMCP_CLIENT_ID OVMCP_CLIENT_SECRET OVMCP_HOST OVMCP_ALLOW_LOCAL_HTTP
expect_eq "serve with the variables beside a planted record" "$out" 'tools=25
isError=false
text={"id":"app-8","name":"App app-8"}
stderr=""
'
expect_eq "the record planted beside the variables stays as it was" "$(stored)" "not json $secret"

# logout, twice.
for i in 1 2; do
  run logout
  expect_eq "logout $i" "$rc:$out:$err" $'0:Credentials removed\n:'
done
expect_eq "nothing stored after logout" "$(stored)" "<none>"
run status
expect_eq "status after logout" "$err" $'error: no credentials stored; run `ov-mcp login`\n'

finish
