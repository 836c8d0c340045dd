# What a person reads when no Secret Service can be reached: no session bus at all, a bus
# address that leads nowhere, and a bus on which no keyring daemon runs. And how such a
# machine works all the same: with the credentials in the environment.
#   no_keyring.sh <ov-mcp> <fake-api>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
bin=$1 fake_api=$2
work=$(mktemp -d)
daemon_pid=""
api_pid=""
trap '[ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null; [ -n "$api_pid" ] && kill "$api_pid" 2>/dev/null; rm -rf "$work"' EXIT

hint="a keyring daemon such as GNOME Keyring or KWallet must be running (and unlocked) in your desktop session"
env_hint=". To run without a keyring, give the credentials in OVMCP_CLIENT_ID and OVMCP_CLIENT_SECRET (see \`ov-mcp serve --help\`)"

# run <env assignments...> -- <args...>: ov-mcp in a clean environment, standard input from
# $input (default: none); sets rc and err.
run() {
  local vars=()
  while [ "$1" != "--" ]; do vars+=("$1"); shift; done
  shift
  env -i "HOME=$work" "PATH=$PATH" "${vars[@]}" "$bin" "$@" <"${input:-/dev/null}" >"$work/out" 2>"$work/err"
  rc=$?
  IFS= read -r -d '' out <"$work/out"
  IFS= read -r -d '' err <"$work/err"
  cat "$work/out" "$work/err" >>"$work/everything"
}
: >"$work/everything"

# Standard input that cannot be read is said so, not taken for an empty secret.
input="$work" run -- login --client-id x --client-secret-stdin --no-verify
expect_eq "stdin is a directory: status" "$rc" 1
expect_eq "stdin is a directory" "$err" "error: reading client secret from stdin: is a directory
"

uid=$(id -u)
if [ ! -e "/run/user/$uid/bus" ]; then
  run "XDG_RUNTIME_DIR=$work" -- status
  expect_prefix "no session bus anywhere" "$err" \
    "error: reading from keychain: cannot reach the Secret Service: no D-Bus session bus found (DBUS_SESSION_BUS_ADDRESS is unset and there is no socket at $work/bus or /run/user/$uid/bus); $hint$env_hint"$'\n'
fi

run "DBUS_SESSION_BUS_ADDRESS=unix:path=$work/nothing-here" -- serve
expect_prefix "serve with a bus address that leads nowhere" "$err" \
  "error: reading from keychain: cannot connect to the D-Bus session bus to reach the Secret Service: "
[[ $err == *"$hint$env_hint"$'\n' ]] || fail "serve without a keyring names the variables: $err"

run "DBUS_SESSION_BUS_ADDRESS=unix:path=$work/nothing-here" -- logout
expect_prefix "a bus address that leads nowhere" "$err" \
  "error: deleting from keychain: cannot connect to the D-Bus session bus to reach the Secret Service: "
[[ $err == *"$hint"$'\n' ]] || fail "the unreachable-bus message ends with what to do: $err"

if command -v dbus-daemon >/dev/null 2>&1; then
  # A bus without any activatable services, so no keyring daemon can appear on it.
  cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
  dbus-daemon --config-file="$work/bus.conf" --nofork --print-pid=3 3>"$work/pid" 2>/dev/null &
  daemon_pid=$!
  for _ in $(seq 100); do [ -S "$work/bus" ] && break; sleep 0.05; done
  printf 'some-secret\n' >"$work/in"
  input="$work/in" run "DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus" -- login --client-id x --client-secret-stdin --no-verify
  expect_prefix "a bus without a Secret Service" "$err" \
    "error: writing to keychain: the Secret Service (org.freedesktop.secrets) is not available on the D-Bus session bus; $hint ("
  [[ $err == *")$env_hint"$'\n' ]] || fail "login without a keyring names the variables: $err"
fi

# The credentials in the environment: serve and status work with no session bus at all, and a
# bus address that leads nowhere shows that the store is never asked.
secret="CANARY-nokeyring-$$-s3cr3t"
coproc API { exec "$fake_api" --client-id env-client --client-secret "$secret" --require-bearer --exit-on-stdin-eof; }
api_pid=$API_PID
IFS= read -r port <&"${API[0]}"
origin="http://127.0.0.1:$port"
creds=("OVMCP_CLIENT_ID=env-client" "OVMCP_CLIENT_SECRET=$secret" "OVMCP_HOST=$origin" "OVMCP_ALLOW_LOCAL_HTTP=1")
for bus in "XDG_RUNTIME_DIR=$work" "DBUS_SESSION_BUS_ADDRESS=unix:path=$work/nothing-here"; do
  run "$bus" "TZ=UTC0" "${creds[@]}" -- status
  expect_match "status with the credentials in the environment ($bus)" "$rc:$out:$err" \
    "^0:Host:      $origin
Client ID: env-client
Source:    environment \(OVMCP_CLIENT_ID\)
Token:     ok \(expires [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z\)
API:       ok \(GET /api/apps/v1 -> 200\)
:$"
  printf '%s\n' '{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"ApplicationsGet","arguments":{"appId":"app-5"}}}' >"$work/in"
  input="$work/in" run "$bus" "${creds[@]}" -- serve
  expect_eq "serve with the credentials in the environment ($bus)" "$rc:$out:$err" \
    '0:{"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"{\"id\":\"app-5\",\"name\":\"App app-5\"}","type":"text"}]}}
:'
done

# Half a pair, or a bad value: one clear error before anything is read or sent.
nobus="DBUS_SESSION_BUS_ADDRESS=unix:path=$work/nothing-here"
input="$work/in" run "$nobus" "OVMCP_CLIENT_ID=env-client" -- serve
expect_eq "serve with the client id alone" "$rc:$out:$err" \
  "1::error: OVMCP_CLIENT_ID is set but OVMCP_CLIENT_SECRET is not set; set both to use credentials from the environment"$'\n'
run "$nobus" "OVMCP_CLIENT_ID=" "OVMCP_CLIENT_SECRET=$secret" -- status
expect_eq "status with an empty client id" "$rc:$out:$err" \
  "1::error: OVMCP_CLIENT_SECRET is set but OVMCP_CLIENT_ID is empty; set both to use credentials from the environment"$'\n'
run "$nobus" "${creds[@]}" "OVMCP_CLIENT_SECRET=$secret"$'\n' -- status
expect_eq "status with a line break in the secret" "$rc:$out:$err" \
  $'1::error: OVMCP_CLIENT_SECRET contains a control character\n'
run "$nobus" "${creds[@]}" "OVMCP_HOST=$origin/api" -- status
expect_eq "status with a host that has a path" "$rc:$out:$err" \
  "1::error: OVMCP_HOST: host \"$origin/api\" must not include a path"$'\n'

if grep -qF "$secret" "$work/everything"; then fail "the client secret appeared on standard output or standard error"; fi
report_failures
