#!/bin/sh
# Runs a command inside a private D-Bus session with an unlocked GNOME Keyring, so that the
# real Secret Service stores what the command saves and nothing touches the user's keyring.
# The daemon is started here rather than by D-Bus activation, which would print its
# environment on standard output. Exits 77 (skipped) when the session cannot be set up.
#   with_keyring.sh <command> [args...]
for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup.sh installs dbus, gnome-keyring and libsecret-tools)" >&2
    exit 77
  fi
done

exec dbus-run-session -- sh -c '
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
