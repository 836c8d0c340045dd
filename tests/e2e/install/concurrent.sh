#!/usr/bin/env bash
# Runs of ov-mcp install and uninstall on one config at the same moment lose nothing, and a
# run killed half-way through writing leaves nothing that the next run does not remove.
# Usage: concurrent.sh <path to ov-mcp>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
bin=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME" "$work/repo/.git"
unset XDG_CONFIG_HOME APPDATA COPILOT_HOME
cd "$work/repo" || exit 1
cfg="$work/repo/.cursor/mcp.json"
rounds=20

# together <args of run 1> -- <args of run 2>: both runs wait at one gate and start when it
# opens; their status and output land in $work/1.* and $work/2.*.
together() {
  local first=() second=()
  while [ "$1" != "--" ]; do first+=("$1"); shift; done
  shift
  second=("$@")
  rm -f "$work/go" "$work/ready."*
  { : >"$work/ready.1"; until [ -e "$work/go" ]; do :; done
    "$bin" "${first[@]}" >"$work/1.out" 2>"$work/1.err"; echo $? >"$work/1.rc"; } &
  { : >"$work/ready.2"; until [ -e "$work/go" ]; do :; done
    "$bin" "${second[@]}" >"$work/2.out" 2>"$work/2.err"; echo $? >"$work/2.rc"; } &
  until [ -e "$work/ready.1" ] && [ -e "$work/ready.2" ]; do :; done
  : >"$work/go"
  wait
}

# Each run either succeeded or said clearly why not.
expect_done_or_clear() {
  local what=$1 n
  for n in 1 2; do
    if [ "$(cat "$work/$n.rc")" != 0 ]; then
      expect_match "$what: run $n failed with a clear message" "$(cat "$work/$n.err")" "^error: (lock|write) $cfg: "
      return 1
    fi
  done
}

lost=0
for ((i = 0; i < rounds; i++)); do
  mkdir -p "$work/repo/.cursor"
  printf '{\n  "mcpServers": {\n    "theirs": {"command": "x"}\n  }\n}\n' >"$cfg"
  together install cursor --name "a$i" -- install cursor --name "b$i"
  expect_done_or_clear "two installs" || continue
  grep -q "\"a$i\"" "$cfg" && grep -q "\"b$i\"" "$cfg" && grep -q '"theirs"' "$cfg" || lost=$((lost + 1))
done
expect_eq "two installs at once: rounds that lost an entry" "$lost" 0

lost=0
for ((i = 0; i < rounds; i++)); do
  printf '{\n  "mcpServers": {\n    "old": {"command": "x"}, // theirs\n    "keep": {}\n  }\n}\n' >"$cfg"
  together install cursor --name "new$i" -- uninstall cursor --name old
  expect_done_or_clear "install and uninstall" || continue
  grep -q "\"new$i\"" "$cfg" && ! grep -q '"old"' "$cfg" && grep -q '"keep"' "$cfg" && grep -q '// theirs' "$cfg" ||
    lost=$((lost + 1))
done
expect_eq "install and uninstall at once: rounds that lost a change" "$lost" 0

# A run killed while writing (here by the file size limit, which ends it with SIGXFSZ) leaves
# the old file whole and its temporary file behind; the next run removes that.
big=$(head -c 200000 /dev/zero | tr '\0' x)
printf '{"mcpServers": {}, "pad": "%s"}\n' "$big" >"$cfg"
cp "$cfg" "$work/before"
{ (ulimit -f 64 && exec "$bin" install cursor >/dev/null 2>&1); } 2>/dev/null
expect_eq "killed run: old file whole" "$(cmp -s "$cfg" "$work/before" && echo same)" same
left=$(find "$work/repo/.cursor" -name '.mcp.json.tmp*' | wc -l)
expect_eq "killed run: temporary file left" "$left" 1
"$bin" install cursor >/dev/null 2>&1
expect_eq "next run: status" "$?" 0
expect_eq "next run: nothing else in the folder" "$(ls -A "$work/repo/.cursor")" mcp.json

report_failures
echo "install concurrency end-to-end: all checks passed"
