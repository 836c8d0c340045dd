# Sourced by the scripts here once they have made $work: a wine prefix of the script's own in
# $work/wine, so nothing of a real user's is touched, with one server until the end (see
# scripts/test-windows.sh). The server ends and the prefix goes however the script ends, a
# failure included.
export WINEPREFIX="$work/wine" WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1 </dev/null
wineboot -i >/dev/null 2>&1
