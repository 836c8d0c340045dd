#!/usr/bin/env bash
# install and uninstall of the default entry and a profile's side by side: into one config-file
# agent (cursor) and through one agent's own CLI (a fake codex that records its arguments).
# Usage: profiles.sh <path to ov-mcp>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
bin=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {
  "$bin" "$@" </dev/null >"$work/out" 2>"$work/err"
  rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
# Each entry of cursor's config as `agents --json` reads it: "arguments|name|profile".
entries() {
  "$bin" agents --json 2>/dev/null | grep -o '"args":\[[^]]*\]\|"name":"[^"]*"\|"profile":"[^"]*"' |
    sed 's/^"[a-z]*"://; s/[]["]//g; s/,/ /g' | paste -d '|' - - -
}

export HOME="$work/home"
mkdir -p "$HOME" "$work/repo/.git" "$work/tools"
unset XDG_CONFIG_HOME APPDATA COPILOT_HOME CODEX_HOME OVMCP_PROFILE
cd "$work/repo" || exit 1
cfg="$work/repo/.cursor/mcp.json"

run install cursor --command /bin/ov-mcp
run install cursor --command /bin/ov-mcp --profile eu --enable-writes
expect_eq "install cursor --profile eu: status" "$rc:$err" "0:"
expect_eq "install cursor --profile eu: stdout" "$out" "Installing varnetis-eu for cursor
  Config:  $cfg
  Command: /bin/ov-mcp serve --enable-writes --profile eu
  Scope:   workspace root — open this folder in cursor, or use --global for all workspaces
Installed varnetis-eu into $cfg"
expect_eq "cursor: both entries" "$(entries)" "serve|varnetis|default
serve --enable-writes --profile eu|varnetis-eu|eu"
run install cursor --command /bin/ov-mcp --profile us --name acme
expect_eq "cursor: --name wins over the profile's name" "$(entries)" "serve|varnetis|default
serve --enable-writes --profile eu|varnetis-eu|eu
serve --profile us|acme|us"
run install cursor --command /bin/ov-mcp --profile default
expect_eq "cursor: --profile default is the default entry" "$(entries)" "serve|varnetis|default
serve --enable-writes --profile eu|varnetis-eu|eu
serve --profile us|acme|us"
run uninstall cursor --profile eu
expect_eq "uninstall cursor --profile eu" "$rc:$out" "0:Removed varnetis-eu from $cfg"
expect_eq "cursor: the default entry stays" "$(entries)" "serve|varnetis|default
serve --profile us|acme|us"
run install cursor --command /bin/ov-mcp --profile eu
run uninstall cursor
expect_eq "cursor: the profile's entry stays" "$(entries)" "serve --profile us|acme|us
serve --profile eu|varnetis-eu|eu"
before=$(cat "$cfg")
run install cursor --profile EU
expect_eq "a refused profile name" "$rc:$out:$err" "1::error: invalid profile name \"EU\" (--profile): a profile name is 1 to 32 lower-case letters, digits, \"-\" and \"_\", not beginning with \"-\""
run uninstall cursor --profile -x
expect_eq "a refused profile name in uninstall" "$rc:$out" "1:"
expect_eq "refusals left the file as it was" "$(cat "$cfg")" "$before"

# Codex through its own CLI: each call names its own entry, never the other's.
cat >"$work/tools/codex" <<FAKE
#!/bin/sh
for a in "\$@"; do printf '<%s>' "\$a"; done >> "$work/codex.log"
echo >> "$work/codex.log"
FAKE
chmod 755 "$work/tools/codex"
PATH="$work/tools:$PATH" run install codex --command /bin/ov-mcp
PATH="$work/tools:$PATH" run install codex --command /bin/ov-mcp --profile eu
PATH="$work/tools:$PATH" run uninstall codex --profile eu
PATH="$work/tools:$PATH" run uninstall codex
expect_eq "codex: what its CLI was asked" "$(cat "$work/codex.log")" "<mcp><add><varnetis><--></bin/ov-mcp><serve>
<mcp><add><varnetis-eu><--></bin/ov-mcp><serve><--profile><eu>
<mcp><remove><varnetis-eu>
<mcp><remove><varnetis>"

report_failures
echo "install with profiles end-to-end: all checks passed"
