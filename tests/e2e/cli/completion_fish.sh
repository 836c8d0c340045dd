#!/usr/bin/env bash
# The fish completion script, loaded into fish and asked with `complete -C`.
source "$(dirname "$0")/lib.sh" "$1"
command -v fish >/dev/null || { echo "fish is not installed" >&2; exit 77; }

ov-mcp completion fish >"$work/ov-mcp.fish" || fail "completion fish failed"
fish --no-execute "$work/ov-mcp.fish" || fail "fish rejects the script"

# ask <command line>: fish's candidates, without descriptions, sorted.
ask() {
  fish --no-config -c 'source $argv[1]; and complete -C$argv[2]' "$work/ov-mcp.fish" "$1" 2>&1 | cut -f1 | sort
}
expect_eq "ov-mcp ins" "$(ask 'ov-mcp ins')" "install"
expect_eq "ov-mcp install cl" "$(ask 'ov-mcp install cl')" $'claude\nclaude-code\nclaude-desktop'
expect_eq "ov-mcp install --gl" "$(ask 'ov-mcp install --gl')" "--global"
expect_eq "ov-mcp completion " "$(ask 'ov-mcp completion ')" $'bash\nfish\npowershell\nzsh'
expect_eq "descriptions" "$(fish --no-config -c 'source $argv[1]; and complete -C"ov-mcp ser"' "$work/ov-mcp.fish")" \
  $'serve\tRun the stdio MCP server'
expect_eq "serve --toolsets=pe" "$(ask 'ov-mcp serve --toolsets=pe')" "--toolsets=people"
expect_eq "serve --toolsets people,te" "$(ask 'ov-mcp serve --toolsets people,te')" "people,teams"
expect_eq "install --tools=AuditLog" "$(ask 'ov-mcp install codex --tools=AuditLog')" "--tools=AuditLogLogs"
# No candidates of its own (the value of --command): file names.
expect_eq "file names" "$(ask "ov-mcp install --command $work/bin/")" "$work/bin/ov-mcp"

finish
