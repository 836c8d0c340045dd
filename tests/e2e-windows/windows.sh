#!/usr/bin/env bash
# ov-mcp.exe end to end under wine: version and help, login into the Windows Credential
# Manager (the default record and a profile), status, serve against the fake API, logout,
# install into the user profile. All of it happens in a wine prefix of its own, so nothing of a
# real user's is touched. Every byte the program writes is checked for carriage returns:
# Windows must not add them.
#   windows.sh <wine> <ov-mcp.exe> <fake-api.exe>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/checks.sh"
emulator=$1 bin=$(realpath "$2") fake_api=$(realpath "$3")
if [ -z "$emulator" ]; then
  echo "skipped: run under wine only; on Windows it would change this user's Credential Manager" >&2
  exit 77
fi
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/wine_prefix.sh"
profile="$WINEPREFIX/drive_c/users/$(id -un)"
# Letters outside every code page's ASCII part, to show they survive pipes and the console.
secret="CANARY-wïn-$$-s3crét"
client_id="e2e-clïent"
: >"$work/everything"


# run <args...>: ov-mcp.exe with standard input from $input (default: none); sets rc, out, err.
run() {
  "$emulator" "$bin" "$@" <"${input:-/dev/null}" >"$work/out" 2>"$work/err"
  rc=$?
  IFS= read -r -d '' out <"$work/out"
  IFS= read -r -d '' err <"$work/err"
  cat "$work/out" "$work/err" >>"$work/everything"
}

coproc API { "$emulator" "$fake_api" --client-id "$client_id" --client-secret "$secret" --require-bearer \
  --exit-on-stdin-eof; }
api_pid=$API_PID
IFS= read -r port <&"${API[0]}"
port=${port%$'\r'}
origin="http://127.0.0.1:$port"

# One file that runs on a bare Windows: no MinGW runtime DLL to be missing there.
if command -v x86_64-w64-mingw32-objdump >/dev/null; then
  imports=$(x86_64-w64-mingw32-objdump -p "$bin" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z')
  for dll in libwinpthread-1.dll libstdc++-6.dll libgcc_s_seh-1.dll; do
    [[ $imports == *"$dll"* ]] && fail "ov-mcp.exe imports $dll"
  done
fi

run version
expect_match "version" "$rc:$out" $'^0:[0-9]+\\.[0-9]+\\.[0-9]+\n$'
run --help
expect_match "help" "$rc:$out" '^0:.*Usage:'

# Nothing stored yet in this wine prefix's Credential Manager.
run status
expect_eq "status without credentials" "$rc:$out:$err" $'1::error: no credentials stored; run `ov-mcp login`\n'

# The Credential Manager holds at most 2560 bytes; wine does not enforce it, so we must.
printf '%s\n' "$(printf 'x%.0s' {1..2600})" >"$work/in"
input="$work/in" run login --client-id "$client_id" --client-secret-stdin --host "$origin" --allow-local-http --no-verify
expect_match "login with a record over 2560 bytes" "$rc:$err" '^1:error: .*data passed to Set was too big'

printf '%s\r\n' "$secret" >"$work/in"
input="$work/in" run login --client-id "$client_id" --client-secret-stdin --host "$origin" --allow-local-http --no-verify
expect_eq "login --no-verify" "$rc:$out:$err" "0:Saved credentials for $origin"$'\n:'

TZ=UTC0 run status
expect_match "status reads the stored record" "$rc:$out:$err" \
  "^0:Host:      $origin
Client ID: $client_id
Token:     ok \(expires [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:[0-9]{2})\)
API:       ok \(GET /api/apps/v1 -> 200\)
:$"

# serve: one reply per request line, each ending in "\n" alone.
deep=$(printf '[%.0s' {1..9000})$(printf ']%.0s' {1..9000})
{
  printf '%s\n' '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26","capabilities":{},"clientInfo":{"name":"e2e","version":"1"}}}'
  printf '%s\n' '{"jsonrpc":"2.0","method":"notifications/initialized"}'
  printf '%s\n' '{"jsonrpc":"2.0","id":2,"method":"tools/list"}'
  printf '%s\n' '{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"ApplicationsGet","arguments":{"appId":"app-7"}}}'
  printf '{"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"ApplicationsGet","arguments":{"appId":%s}}}\n' "$deep"
  printf '%s\n' '{"jsonrpc":"2.0","id":5,"method":"ping"}'
} >"$work/in"
input="$work/in" run serve
expect_eq "serve: exit status and stderr" "$rc:$err" "0:"
mapfile -t replies <<<"${out%$'\n'}"
expect_eq "serve: one reply per request" "${#replies[@]}" 5
expect_prefix "serve: initialize" "${replies[0]}" '{"id":1,"jsonrpc":"2.0","result":{"capabilities":'
expect_eq "serve: tools/list has the 25 read tools" "$(grep -o '"name":"[A-Za-z]*"' <<<"${replies[1]}" | grep -vc '"name":"ov-mcp"')" 25
expect_match "serve: tools/call through the fake API" "${replies[2]}" \
  '^\{"id":3,"jsonrpc":"2.0","result":\{"content":\[\{"text":"\{\\"id\\":\\"app-7\\",\\"name\\":\\"App app-7\\"\}","type":"text"\}\]'
expect_prefix "serve: deeply nested arguments are answered" "${replies[3]}" '{"id":4,"jsonrpc":"2.0","result":'
expect_eq "serve: still serving after them" "${replies[4]}" '{"id":5,"jsonrpc":"2.0","result":{}}'

# install: globally into the user profile, and into the repository around the working directory.
run install cursor --global --command 'C:\Tools\ov-mcp.exe'
expect_eq "install cursor --global: exit status and stderr" "$rc:$err" "0:"
expect_match "install cursor --global: what it says" "$out" $'Installed varnetis into C:\\\\users\\\\[^\\\\]+\\\\\\.cursor\\\\mcp\\.json\n$'
IFS= read -r -d '' written <"$profile/.cursor/mcp.json"
expect_eq "install cursor --global: the config file" "$written" '{
  "mcpServers": {
    "varnetis": {
      "args": [
        "serve"
      ],
      "command": "C:\\Tools\\ov-mcp.exe",
      "type": "stdio"
    }
  }
}
'
mkdir -p "$work/repo/.git" "$work/repo/src"
(cd "$work/repo/src" && run install vscode && printf '%s' "$rc:$out:$err" >"$work/result")
IFS= read -r -d '' result <"$work/result"
expect_match "install vscode in a repository" "$result" \
  $'^0:Installing varnetis for vscode\n  Config:  Z:\\\\.*\\\\repo\\\\\\.vscode\\\\mcp\\.json\n  Command: \'[A-Z]:\\\\.*\\.exe\' serve\n  Scope:   workspace root \u2014 open this folder'
[ -f "$work/repo/.vscode/mcp.json" ] || fail "install vscode: no .vscode/mcp.json in the repository"

# agents: the repository's vscode entry starts this ov-mcp.exe; the global cursor entry names a
# program that is not there; Claude Desktop's path holds a space, which cmd.exe /C would cut.
mkdir -p "$WINEPREFIX/drive_c/Program Files/ov-mcp" "$profile/AppData/Roaming/Claude"
cp "$bin" "$WINEPREFIX/drive_c/Program Files/ov-mcp/ov-mcp.exe"
printf '%s' '{"mcpServers": {"varnetis": {"command": "C:\\Program Files\\ov-mcp\\ov-mcp.exe", "args": ["serve"]}}}' \
  >"$profile/AppData/Roaming/Claude/claude_desktop_config.json"
(cd "$work/repo/src" && run agents && printf '%s' "$rc:$err" >"$work/result" && cp "$work/out" "$work/agents")
IFS= read -r -d '' result <"$work/result"
IFS= read -r -d '' agents <"$work/agents"
expect_eq "agents: status and stderr" "$result" $'1:error: 1 of 3 registrations of ov-mcp would not start\n'
expect_match "agents: the vscode entry" "$agents" $'vscode \\(workspace scope\\): [^\n]*\n  varnetis: [^\n]*\n  ok: ov-mcp 0\\.1\\.0\n'
expect_match "agents: the missing command" "$agents" $'problem: the command C:\\\\Tools\\\\ov-mcp\\.exe does not exist\n  fix: ov-mcp install cursor --global\n'
expect_match "agents: Claude Desktop's path with a space" "$agents" \
  $'varnetis: \'C:\\\\Program Files\\\\ov-mcp\\\\ov-mcp\\.exe\' serve\n  ok: ov-mcp 0\\.1\\.0\n  risk: Claude Desktop on Windows may start the command through cmd\\.exe /C'

# At a console (wine makes one of a pseudo-terminal) the prompts read what was typed as UTF-8
# whatever the console's code page, the secret without echo, and the output is UTF-8 too.
run logout
(sleep 2; printf '%s\r' "$client_id"; sleep 1; printf '%s\r' "$origin"; sleep 1; printf '%s\r' "$secret"; sleep 2) |
  script -qec "'$emulator' '$bin' login --no-verify --allow-local-http" /dev/null >"$work/console" 2>&1
tr -d '\r' <"$work/console" | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' >"$work/console.txt"
cat "$work/console.txt" >>"$work/everything"
IFS= read -r -d '' typed <"$work/console.txt"
expect_match "login at a console" "$typed" \
  "^Client ID: ?$client_id
Host \[app.varnetis.com\]: ?$origin
Client secret: ?
Saved credentials for $origin
\$"
TZ=UTC0 run status
expect_match "status after a login at the console" "$rc:$out" "^0:Host:      $origin
Client ID: $client_id
Token:     ok "

# The variables win over the Credential Manager: with them set, a stored record holding a
# wrong secret is not read; without them it is, and fails.
printf '%s\r\n' "wrong-$secret" >"$work/in"
input="$work/in" run login --client-id "$client_id" --client-secret-stdin --host "$origin" --allow-local-http --no-verify
expect_eq "login --no-verify of a wrong secret" "$rc" 0
export OVMCP_CLIENT_ID="$client_id" OVMCP_CLIENT_SECRET="$secret" OVMCP_HOST="$origin" OVMCP_ALLOW_LOCAL_HTTP=1
TZ=UTC0 run status
expect_match "status with the variables over the Credential Manager" "$rc:$out:$err" "^0:Host:      $origin
Client ID: $client_id
Source:    environment \(OVMCP_CLIENT_ID\)
Token:     ok \(expires [^)]*\)
API:       ok \(GET /api/apps/v1 -> 200\)
:$"
printf '%s\n' '{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"ApplicationsGet","arguments":{"appId":"app-4"}}}' >"$work/in"
input="$work/in" run serve
expect_eq "serve with the variables over the Credential Manager" "$rc:$out:$err" \
  '0:{"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"{\"id\":\"app-4\",\"name\":\"App app-4\"}","type":"text"}]}}
:'
unset OVMCP_CLIENT_ID OVMCP_CLIENT_SECRET OVMCP_HOST OVMCP_ALLOW_LOCAL_HTTP
OVMCP_CLIENT_ID="$client_id" run status
expect_eq "status with the client id alone" "$rc:$out:$err" \
  $'1::error: OVMCP_CLIENT_ID is set but OVMCP_CLIENT_SECRET is not set; set both to use credentials from the environment\n'
run status
expect_prefix "status without the variables reads the stored record" "$rc:$err" "1:error: failed to obtain token: "

# A profile beside that record: a generic credential of its own, which CredEnumerateW lists, and
# which serve uses alone (the default record's wrong secret would fail).
printf '%s\r\n' "$secret" >"$work/in"
input="$work/in" run login --profile eu --client-id "$client_id" --client-secret-stdin --host "$origin" --allow-local-http
expect_eq "login --profile eu" "$rc:$out" "0:Saved credentials for $origin (profile eu)"$'\n'
run profiles --json
expect_eq "profiles --json" "$rc:$out:$err" \
  "0:[{\"client_id\":\"$client_id\",\"host\":\"$origin\",\"name\":\"default\"},{\"client_id\":\"$client_id\",\"host\":\"$origin\",\"name\":\"eu\"}]"$'\n:'
printf '%s\n' '{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"ApplicationsGet","arguments":{"appId":"app-eu"}}}' >"$work/in"
input="$work/in" run serve --profile eu
expect_eq "serve --profile eu" "$rc:$out:$err" \
  '0:{"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"{\"id\":\"app-eu\",\"name\":\"App app-eu\"}","type":"text"}]}}
:'
OVMCP_PROFILE=eu TZ=UTC0 run status
expect_match "status with OVMCP_PROFILE=eu" "$rc:$out" "^0:Profile:   eu
Host:      $origin
Client ID: $client_id
Token:     ok "
run logout --profile eu
expect_eq "logout --profile eu" "$rc:$out:$err" $'0:Credentials removed (profile eu)\n:'
run profiles --json
expect_eq "profiles --json after logout --profile eu" "$rc:$out" \
  "0:[{\"client_id\":\"$client_id\",\"host\":\"$origin\",\"name\":\"default\"}]"$'\n'

run logout
expect_eq "logout" "$rc:$out:$err" $'0:Credentials removed\n:'
run logout
expect_eq "logout again" "$rc:$out:$err" $'0:Credentials removed\n:'
run status
expect_eq "status after logout" "$rc:$err" $'1:error: no credentials stored; run `ov-mcp login`\n'

if grep -q $'\r' "$work/everything"; then fail "a carriage return in the output"; fi  # the console's own are gone
if grep -qF "$secret" "$work/everything"; then fail "the client secret appeared in the output"; fi
exec {API[1]}>&-
wait "$api_pid" 2>/dev/null
report_failures
