#!/usr/bin/env bash
# ov-mcp install, end to end: the files it writes, what it prints, and what it refuses.
# Usage: install.sh <path to ov-mcp>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
bin=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run <args...>: sets rc, out and err (trailing newlines kept).
run() {
  "$bin" "$@" </dev/null >"$work/out" 2>"$work/err"
  rc=$?
  out=$(cat "$work/out"; printf x) && out=${out%x}
  err=$(cat "$work/err"; printf x) && err=${err%x}
}

# content <path>: the file's bytes in REPLY, trailing newlines kept.
content() { local s; s=$(cat "$1"; printf x) && REPLY=${s%x}; }

export HOME="$work/home"
mkdir -p "$HOME" "$work/repo/.git" "$work/repo/src/deep" "$work/tools"
unset XDG_CONFIG_HOME APPDATA COPILOT_HOME
cd "$work/repo/src/deep" || exit 1
scope_line=$'  Scope:   workspace root \u2014 open this folder in cursor, or use --global for all workspaces'

# cursor from a subdirectory of a repository: the repository root's .cursor/mcp.json.
cfg="$work/repo/.cursor/mcp.json"
run install cursor --command "/opt/ov mcp/ov-mcp"
expect_eq "cursor: exit status" "$rc" 0
expect_eq "cursor: stderr" "$err" ""
expect_eq "cursor: stdout" "$out" "Installing varnetis for cursor
  Config:  $cfg
  Command: '/opt/ov mcp/ov-mcp' serve
$scope_line
Installed varnetis into $cfg
"
content "$cfg"
expect_eq "cursor: new file" "$REPLY" '{
  "mcpServers": {
    "varnetis": {
      "args": [
        "serve"
      ],
      "command": "/opt/ov mcp/ov-mcp",
      "type": "stdio"
    }
  }
}
'
expect_eq "cursor: new file mode" "$(stat -c %a "$cfg")" 644

# The second write replaces the entry in place, in compact form.
chmod 600 "$cfg"
run install cursor --command "/opt/ov mcp/ov-mcp" --enable-writes
expect_eq "cursor again: exit status" "$rc" 0
content "$cfg"
expect_eq "cursor again: file" "$REPLY" '{
  "mcpServers": {
    "varnetis": {"args":["serve","--enable-writes"],"command":"/opt/ov mcp/ov-mcp","type":"stdio"}
  }
}
'
expect_eq "cursor again: mode kept" "$(stat -c %a "$cfg")" 600

# The default command is this executable; --name "" means varnetis; --agent works too.
run install --agent cursor --name ""
expect_eq "default command: exit status" "$rc" 0
[[ $out == *"  Command: $bin serve"* ]] || fail "default command: the executable's path ($out)"

# A hand-written config keeps its comments and layout, CRLF line ends included.
printf '{\r\n  // my servers\r\n  "servers": {\r\n    "other": {"command": "x"},\r\n  },\r\n}\r\n' >"$work/repo/.vscode.tmp"
mkdir -p "$work/repo/.vscode" && mv "$work/repo/.vscode.tmp" "$work/repo/.vscode/mcp.json"
run install vscode --command /bin/ov-mcp --name $'my "odd" s\u00e9rver \\ x'
expect_eq "vscode: exit status" "$rc" 0
content "$work/repo/.vscode/mcp.json"
printf -v want '{\r\n  // my servers\r\n  "servers": {\r\n    "other": {"command": "x"},\n    "my \\"odd\\" s\u00e9rver \\\\ x": {"args":["serve"],"command":"/bin/ov-mcp","type":"stdio"}\r\n  },\r\n}\r\n'
expect_eq "vscode: patched file" "$REPLY" "$want"

# copilot: a private file under HOME.
run install copilot --command /bin/ov-mcp
expect_eq "copilot: exit status" "$rc" 0
expect_eq "copilot: mode" "$(stat -c %a "$HOME/.copilot/mcp-config.json")" 600
content "$HOME/.copilot/mcp-config.json"
[[ $REPLY == *'"tools": ['* ]] || fail "copilot: tools listed"

# opencode prefers opencode.jsonc; --global goes under XDG_CONFIG_HOME.
printf '// mine\n{}\n' >"$work/repo/opencode.jsonc"
run install opencode --command /bin/ov-mcp
content "$work/repo/opencode.jsonc"
expect_eq "opencode: jsonc edited" "$REPLY" \
  '// mine
{"mcp": {"varnetis": {"command":["/bin/ov-mcp","serve"],"type":"local"}}}
'
[[ ! -e $work/repo/opencode.json ]] || fail "opencode: json not created"
XDG_CONFIG_HOME="$work/xdg" run install opencode --global --command /bin/ov-mcp
[[ -f $work/xdg/opencode/opencode.json ]] || fail "opencode --global: under XDG_CONFIG_HOME"

# A config that does not parse is reported and left alone.
printf '{\n  "mcpServers": {\n    "a": 1\n    "b": 2\n  }\n}\n' >"$work/broken.json"
mkdir -p "$HOME/.config/Claude" && cp "$work/broken.json" "$HOME/.config/Claude/claude_desktop_config.json"
run install claude --command /bin/ov-mcp
expect_eq "broken: exit status" "$rc" 1
expect_eq "broken: message" "$err" \
  "error: update $HOME/.config/Claude/claude_desktop_config.json: line 4, column 5: invalid character '\"' after object member value
"
cmp -s "$HOME/.config/Claude/claude_desktop_config.json" "$work/broken.json" || fail "broken: unchanged"
[[ $out != *Installed* ]] || fail "broken: no done line"

# Refusals come before anything is printed or written.
touch "$work/marker"
while IFS='|' read -r args want; do
  eval "set -- $args"
  run install "$@"
  expect_eq "refused ($args): exit status" "$rc" 1
  expect_eq "refused ($args): stdout" "$out" ""
  expect_eq "refused ($args): stderr" "$err" "$(printf 'error: %b' "$want")
"
done <<'CASES'
|install requires a target agent.\nSupported agents: cursor, vscode, claude-desktop (or claude), claude-code, codex, copilot, factory-droid (or factory), opencode
cursor vscode|accepts at most 1 arg(s), received 2
Cursor|unsupported agent "Cursor"
claude --agent claude-desktop|specify the agent once: positional "claude" and --agent "claude-desktop" disagree
cursor --scope user|--scope is only supported with --agent claude-code, not "cursor"
claude-code --scope User|invalid --scope "User": must be local, user, or project
claude --global|--global is only supported for cursor, vscode, or opencode, not "claude-desktop"
nope --global|--global is only supported for cursor, vscode, or opencode, not "nope"
cursor --name=--help|invalid --name "--help": a server name must not begin with "-"
cursor --name=$'my\nserver'|invalid --name "my\\nserver": a server name must not hold control characters
CASES
expect_eq "refusals wrote nothing" "$(find "$work" -newer "$work/marker" -not -path "$work/out" -not -path "$work/err")" ""

# Delegated agents: a fake claude on PATH records its arguments and input.
cat >"$work/tools/claude" <<FAKE
#!/bin/sh
for a in "\$@"; do printf '<%s>' "\$a"; done > "$work/claude.argv"
if read -r line; then echo "read" > "$work/claude.stdin"; else echo "eof" > "$work/claude.stdin"; fi
echo "added"
echo "warning" >&2
exit \${FAKE_STATUS:-0}
FAKE
chmod 755 "$work/tools/claude"
PATH="$work/tools:$PATH" run install claude-code --scope project --command "/opt/ov mcp/ov-mcp" --name "a b"
expect_eq "claude-code: exit status" "$rc" 0
expect_eq "claude-code: stdout" "$out" "Installing \"a b\" for claude-code (project scope):
  claude mcp add --scope project 'a b' -- '/opt/ov mcp/ov-mcp' serve
added
"
expect_eq "claude-code: stderr" "$err" "warning
"
content "$work/claude.argv"
expect_eq "claude-code: argv" "$REPLY" "<mcp><add><--scope><project><a b><--></opt/ov mcp/ov-mcp><serve>"
content "$work/claude.stdin"
expect_eq "claude-code: stdin" "$REPLY" "eof
"
FAKE_STATUS=4 PATH="$work/tools:$PATH" run install claude-code --command /bin/ov-mcp
expect_eq "claude-code failing: exit status" "$rc" 1
[[ $err == *"error: running claude: exit status 4"$'\n' ]] || fail "claude-code failing: message ($err)"
PATH="$work/tools:$PATH" run install codex --command /bin/ov-mcp
expect_eq "codex missing: message" "$err" "error: codex executable not found in PATH
"
expect_eq "codex missing: stdout" "$out" ""

# A name that the agent's CLI would read as an option never reaches it.
rm -f "$work/claude.argv"
PATH="$work/tools:$PATH" run install claude-code --name=--scope=user
expect_eq "claude-code with an option for a name: exit status" "$rc" 1
expect_eq "claude-code with an option for a name: stdout" "$out" ""
expect_eq "claude-code with an option for a name: stderr" "$err" \
  $'error: invalid --name "--scope=user": a server name must not begin with "-"\n'
[[ -e "$work/claude.argv" ]] && fail "claude-code with an option for a name: claude ran"

# --force removes the entry through the agent's CLI first, then adds it.
PATH="$work/tools:$PATH" run install claude-code --force --scope user --command /bin/ov-mcp
expect_eq "claude-code --force: exit status" "$rc" 0
expect_eq "claude-code --force: stdout" "$out" "Installing \"varnetis\" for claude-code (user scope):
  claude mcp remove --scope user varnetis
  claude mcp add --scope user varnetis -- /bin/ov-mcp serve
added
"

# uninstall: the entry goes, every other byte of the file stays; a second time says so.
uninstalled="$work/repo/.vscode/mcp.json"
mkdir -p "$work/repo/.vscode"
printf '{\n  // mine\n  "servers": {\n    "other": {"command": "x"}, // theirs\n    "varnetis": {"command": "y"}\n  }\n}\n' >"$uninstalled"
run uninstall vscode
expect_eq "uninstall vscode: exit status" "$rc" 0
expect_eq "uninstall vscode: stdout" "$out" "Removed varnetis from $uninstalled
"
content "$uninstalled"
expect_eq "uninstall vscode: file" "$REPLY" '{
  // mine
  "servers": {
    "other": {"command": "x"} // theirs
  }
}
'
run uninstall vscode
expect_eq "uninstall vscode again: exit status" "$rc" 0
expect_eq "uninstall vscode again: stdout" "$out" "Nothing to remove: no varnetis server in $uninstalled
"
PATH="$work/tools:$PATH" run uninstall claude-code --scope local
expect_eq "uninstall claude-code: exit status" "$rc" 0
content "$work/claude.argv"
expect_eq "uninstall claude-code: argv" "$REPLY" "<mcp><remove><--scope><local><varnetis>"

# A choice of tools: checked before anything is written or run, then registered after serve,
# one argument per flag in a fixed order.
rm -f "$work/claude.argv"
PATH="$work/tools:$PATH" run install claude-code --tools=AssetsDelete
expect_eq "claude-code with a write tool: status" "$rc" 1
expect_eq "claude-code with a write tool: stdout" "$out" ""
expect_eq "claude-code with a write tool: stderr" "$err" \
  $'error: "AssetsDelete" in --tools is a write tool; add --enable-writes to expose it\n'
[[ -e "$work/claude.argv" ]] && fail "claude-code with a write tool: claude ran"
XDG_CONFIG_HOME="$work/xdg-choice" run install opencode --global --command /bin/ov-mcp --toolsets=bogus
expect_eq "opencode with a bad toolset: status" "$rc" 1
[[ -e "$work/xdg-choice" ]] && fail "opencode with a bad toolset: a file was written"
XDG_CONFIG_HOME="$work/xdg-choice" run install opencode --global --command /bin/ov-mcp --tools " PeopleGet" \
  --enable-writes --toolsets=teams,people --toolsets teams
expect_eq "opencode with a choice: status" "$rc" 0
[[ $out == *"  Command: /bin/ov-mcp serve --enable-writes --toolsets=teams,people --tools=PeopleGet"$'\n'* ]] ||
  fail "opencode with a choice: $out"
content "$work/xdg-choice/opencode/opencode.json"
expect_eq "opencode with a choice: file" "$REPLY" '{
  "mcp": {
    "varnetis": {
      "command": [
        "/bin/ov-mcp",
        "serve",
        "--enable-writes",
        "--toolsets=teams,people",
        "--tools=PeopleGet"
      ],
      "type": "local"
    }
  }
}
'

# agents: where ov-mcp is registered and whether each entry would start (this binary answers
# `version`; a path that is gone does not); it changes no file.
export HOME="$work/agents-home"
mkdir -p "$HOME" "$work/agents-repo/.git"
cd "$work/agents-repo" || exit 1
run agents
expect_eq "agents with nothing registered: status and stderr" "$rc:$err" "0:"
[[ $out == "ov-mcp is not registered with any agent, in this workspace or for this user."$'\n'* ]] ||
  fail "agents with nothing registered: $out"
run install cursor --enable-writes
run install copilot --command "$work/gone/ov-mcp"
before=$(cat .cursor/mcp.json "$HOME/.copilot/mcp-config.json")
run agents
expect_eq "agents: status" "$rc" 1
expect_eq "agents: stderr" "$err" $'error: 1 of 2 registrations of ov-mcp would not start\n'
expect_eq "agents: stdout" "$out" "cursor (workspace scope): $work/agents-repo/.cursor/mcp.json
  varnetis: $bin serve --enable-writes
  ok: ov-mcp 0.1.0

copilot (user scope): $HOME/.copilot/mcp-config.json
  varnetis: $work/gone/ov-mcp serve
  problem: the command $work/gone/ov-mcp does not exist
  fix: ov-mcp install copilot
  or remove it: ov-mcp uninstall copilot

"
expect_eq "agents: the config files afterwards" "$(cat .cursor/mcp.json "$HOME/.copilot/mcp-config.json")" "$before"
run install copilot
run agents --json
expect_eq "agents --json once mended: status and stderr" "$rc:$err" "0:"
[[ $out == '[{"agent":"cursor",'*'"ok":true,'*'{"agent":"copilot",'*'"ok":true,'*$'}]\n' ]] ||
  fail "agents --json once mended: $out"

report_failures
echo "install end-to-end: all checks passed"
