#!/usr/bin/env bash
# The Claude Desktop bundle under wine, as the desktop app uses it: unpacked by the official
# mcpb tool, then started with the command, arguments and environment that the app's own code
# (tests/mcpb/desktop_config.mjs) makes of the manifest and the user's settings, against the
# fake API; the server lists and calls tools.
#   bundle.sh <wine> <ov-mcp-VERSION-win64.mcpb> <fake-api.exe> <node>
# Needs the Node packages of tests/mcpb (npm ci there; scripts/test.sh does it).
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/checks.sh"
emulator=$1 node=$4
mcpb_dir=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../mcpb")
if [ -z "$emulator" ]; then
  echo "skipped: run under wine only" >&2
  exit 77
fi
if [ -z "$node" ] || [ ! -d "$mcpb_dir/node_modules/@anthropic-ai/mcpb" ]; then
  echo "skipped: needs node and the packages of tests/mcpb (npm ci there)" >&2
  exit 77
fi
bundle=$(realpath "$2") fake_api=$(realpath "$3")
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/wine_prefix.sh"
secret="CANARY-bündle-$$"
client_id="e2e-bundle"
: >"$work/everything"

# A folder name with a space, as the app's own extensions folder has.
installed="$work/Claude Extensions/ov-mcp"
"$mcpb_dir/node_modules/.bin/mcpb" unpack "$bundle" "$installed" >"$work/unpack.log" 2>&1 ||
  { cat "$work/unpack.log" >&2; fail "mcpb unpack"; report_failures; }
expect_eq "the bundle holds the manifest and the program" "$(cd "$installed" && echo *)" "manifest.json ov-mcp.exe"

coproc API { "$emulator" "$fake_api" --client-id "$client_id" --client-secret "$secret" --require-bearer \
  --exit-on-stdin-eof; }
api_pid=$API_PID
IFS= read -r port <&"${API[0]}"
origin="http://127.0.0.1:${port%$'\r'}"

# desktop_config <user config JSON>: what the app would start, as JSON ("null": nothing).
desktop_config() {
  "$node" "$mcpb_dir/desktop_config.mjs" "$installed/manifest.json" "$(winepath -w "$installed")" '\' "$1"
}

# start_as_desktop <user config JSON> <request lines>: runs the server the app would start with
# these settings, the request lines on its standard input; sets rc, out, err. The fake API
# speaks plain HTTP on 127.0.0.1, which needs OVMCP_ALLOW_LOCAL_HTTP on top of the manifest's
# environment.
start_as_desktop() {
  local config command
  local -a args env
  config=$(desktop_config "$1") || { fail "desktop_config $1"; return; }
  command=$("$node" -e 'console.log(JSON.parse(process.argv[1]).command)' "$config")
  mapfile -t args < <("$node" -e 'for (const a of JSON.parse(process.argv[1]).args) console.log(a)' "$config")
  mapfile -t env < <("$node" -e 'for (const [k, v] of Object.entries(JSON.parse(process.argv[1]).env)) console.log(`${k}=${v}`)' "$config")
  printf '%s\n' "$2" | env "${env[@]}" OVMCP_ALLOW_LOCAL_HTTP=1 "$emulator" "$command" "${args[@]}" >"$work/out" 2>"$work/err"
  rc=$?
  IFS= read -r -d '' out <"$work/out"
  IFS= read -r -d '' err <"$work/err"
  cat "$work/out" "$work/err" >>"$work/everything"
}

credentials='"client_id": "'$client_id'", "client_secret": "'$secret'", "host": "'$origin'"'
initialize='{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"claude-ai","version":"1"}}}
{"jsonrpc":"2.0","method":"notifications/initialized"}
{"jsonrpc":"2.0","id":2,"method":"tools/list"}'
tool_names() { grep -o '"name":"[A-Za-z]*"' <<<"$1" | grep -v '"name":"ov-mcp"' | cut -d'"' -f4 | sort | tr '\n' ' '; }

expect_match "the command is the unpacked program" "$(desktop_config "{$credentials}")" \
  '"command":"Z:\\\\[^"]*\\\\Claude Extensions\\\\ov-mcp/ov-mcp\.exe"'

# The settings as installed: read-only, every toolset.
start_as_desktop "{$credentials}" "$initialize"'
{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"ApplicationsGet","arguments":{"appId":"app-7"}}}'
expect_eq "defaults: exit status and stderr" "$rc:$err" "0:"
mapfile -t replies <<<"${out%$'\n'}"
expect_eq "defaults: one reply per request" "${#replies[@]}" 3
expect_eq "defaults: the 25 read tools" "$(tool_names "${replies[1]}" | wc -w)" 25
expect_match "defaults: a tool call through the fake API" "${replies[2]}" \
  '^\{"id":3,"jsonrpc":"2.0","result":\{"content":\[\{"text":"\{\\"id\\":\\"app-7\\",\\"name\\":\\"App app-7\\"\}","type":"text"\}\]'

# Changes allowed and one toolset chosen in the app's settings.
start_as_desktop "{$credentials, \"writes\": true, \"toolsets\": \"people\"}" "$initialize"'
{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"PeoplePatch","arguments":{"id":"p-1","body":{"jobTitle":"Pilot"}}}}'
expect_eq "writes and people: exit status and stderr" "$rc:$err" "0:"
mapfile -t replies <<<"${out%$'\n'}"
expect_eq "writes and people: the people tools" "$(tool_names "${replies[1]}")" \
  "PeopleGet PeopleList PeoplePatch PeoplePut PersonAppsList "
expect_match "writes and people: a write tool call" "${replies[2]}" \
  '^\{"id":3,"jsonrpc":"2.0","result":\{"content":\[\{"text":"\{.*\\"method\\":\\"PATCH\\",.*\\"path\\":\\"/api/people/v1/p-1\\"'

# What the app does not start: the client ID or the secret emptied (in JSON the later key wins).
for missing in '"client_id": ""' '"client_secret": ""'; do
  expect_eq "not started with $missing" "$(desktop_config "{$credentials, $missing}")" "null"
done
# An emptied toolset choice reaches serve as "--toolsets=", which stops it before it answers,
# naming the valid toolsets in the app's log.
start_as_desktop "{$credentials, \"toolsets\": \"\"}" "$initialize"
expect_prefix "an emptied toolset choice" "$rc:$out:$err" '1::error: --toolsets "" names no toolset; valid toolsets: all, '

if grep -qF "$secret" "$work/everything"; then fail "the client secret appeared in the output"; fi
exec {API[1]}>&-
wait "$api_pid" 2>/dev/null
report_failures
