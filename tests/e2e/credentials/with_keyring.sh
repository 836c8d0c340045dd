#!/bin/sh
# Runs a command inside a private D-Bus session with an unlocked GNOME Keyring, so that the
# real Secret Service stores what the command saves and nothing touches the user's keyring.
# The daemon is started here rather than by D-Bus activation, which would print its
# environment on standard output. Exits 77 (skipped) when the session cannot be set up.
#
#   with_keyring.sh [--run-user-bus] <command> [args...]
#
# --run-user-bus puts the session bus at /run/user/<uid>/bus, where programs started with a
# minimal environment (no DBUS_SESSION_BUS_ADDRESS) look for it. It is skipped when a bus
# already listens there, so a real session is never disturbed.
for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup.sh installs dbus, gnome-keyring and libsecret-tools)" >&2
    exit 77
  fi
done

config=$(mktemp)
made_dir=""
socket=""
cleanup() {
  rm -f "$config"
  [ -n "$socket" ] && rm -f "$socket"
  [ -n "$made_dir" ] && rmdir "$made_dir" 2>/dev/null
}
trap cleanup EXIT

listen="unix:tmpdir=/tmp"
if [ "${1-}" = "--run-user-bus" ]; then
  shift
  dir="/run/user/$(id -u)"
  socket="$dir/bus"
  if [ -e "$socket" ]; then
    echo "SKIP: a session bus already listens at $socket; not touching it" >&2
    socket=""
    exit 77
  fi
  if [ ! -d "$dir" ]; then
    if ! mkdir -p "$dir" 2>/dev/null; then
      echo "SKIP: cannot create $dir for a session bus" >&2
      socket=""
      exit 77
    fi
    chmod 700 "$dir"
    made_dir="$dir"
  fi
  listen="unix:path=$socket"
fi

cat >"$config" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$listen</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

dbus-run-session --config-file="$config" -- sh -c '
  export HOME="$(mktemp -d)"
  unset XDG_RUNTIME_DIR GNOME_KEYRING_CONTROL
  printf %s test-pw | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  kpid=$!; i=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
    i=$((i+1))
    if [ $i -gt 200 ] || ! kill -0 $kpid 2>/dev/null; then
      echo "SKIP: the GNOME Keyring Secret Service did not start in a private D-Bus session" >&2
      kill $kpid 2>/dev/null; rm -rf "$HOME"; exit 77
    fi
    sleep 0.05
  done
  "$@"; rc=$?
  kill $kpid 2>/dev/null; wait $kpid 2>/dev/null; rm -rf "$HOME"; exit $rc' sh "$@"
exit $?
