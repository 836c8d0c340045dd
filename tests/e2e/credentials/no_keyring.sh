# What a person reads when no Secret Service can be reached: no session bus at all, a bus
# address that leads nowhere, and a bus on which no keyring daemon runs.
#   no_keyring.sh <ov-mcp>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
bin=$1
work=$(mktemp -d)
daemon_pid=""
trap '[ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null; rm -rf "$work"' EXIT

hint="a keyring daemon such as GNOME Keyring or KWallet must be running (and unlocked) in your desktop session"

# run <env assignments...> -- <args...>: ov-mcp in a clean environment, standard input from
# $input (default: none); sets rc and err.
run() {
  local vars=()
  while [ "$1" != "--" ]; do vars+=("$1"); shift; done
  shift
  env -i "HOME=$work" "PATH=$PATH" "${vars[@]}" "$bin" "$@" <"${input:-/dev/null}" >"$work/out" 2>"$work/err"
  rc=$?
  IFS= read -r -d '' err <"$work/err"
}

# Standard input that cannot be read is said so, not taken for an empty secret.
input="$work" run -- login --client-id x --client-secret-stdin --no-verify
expect_eq "stdin is a directory: status" "$rc" 1
expect_eq "stdin is a directory" "$err" "error: reading client secret from stdin: is a directory
"

uid=$(id -u)
if [ ! -e "/run/user/$uid/bus" ]; then
  run "XDG_RUNTIME_DIR=$work" -- status
  expect_prefix "no session bus anywhere" "$err" \
    "error: reading from keychain: cannot reach the Secret Service: no D-Bus session bus found (DBUS_SESSION_BUS_ADDRESS is unset and there is no socket at $work/bus or /run/user/$uid/bus); $hint"
fi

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
fi

report_failures
