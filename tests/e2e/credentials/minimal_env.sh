# Agents start MCP servers with only HOME, LOGNAME, PATH, SHELL, TERM and USER: no
# DBUS_SESSION_BUS_ADDRESS and no XDG_RUNTIME_DIR. ov-mcp must still find the session bus at
# /run/user/<uid>/bus (run it under with_keyring.sh --run-user-bus).
#   minimal_env.sh <ov-mcp> <fake-api> <node> <mcp-client project dir>
bin=$1 fake_api=$2 node=$3 client_dir=$4
here=$(dirname "$0")
source "$here/lib.sh"

printf '%s\n' "$secret" >"$work/in"
input="$work/in" run login --client-id "$client_id" --client-secret-stdin --host "$origin" --allow-local-http
expect_eq "login" "$rc:$out" "0:Saved credentials for $origin"$'\n'

minimal=(env -i "HOME=$HOME" "LOGNAME=$(id -un)" "PATH=$PATH" "SHELL=/bin/sh" "TERM=dumb" "USER=$(id -un)")

"${minimal[@]}" "$bin" status >"$work/out" 2>"$work/err"
rc=$?
slurp
expect_eq "status with a minimal environment: status" "$rc" 0
expect_eq "status with a minimal environment: stderr" "$err" ""

# The SDK client itself runs with the minimal environment and passes exactly it on.
"${minimal[@]}" "MCP_CLIENT_DIR=$client_dir" CALL_TOOL=ApplicationsGet CALL_ARGS='{"appId":"app-9"}' \
  "$node" "$here/serve_client.mjs" "$bin" serve >"$work/out" 2>"$work/err"
slurp
expect_eq "serve started by the SDK with its minimal environment" "$out" 'tools=25
isError=false
text={"id":"app-9","name":"App app-9"}
stderr=""
'
run logout
finish
