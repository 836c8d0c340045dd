#!/usr/bin/env bash
# The bash completion script, loaded into bash and asked for candidates as bash would.
source "$(dirname "$0")/lib.sh" "$1"

ov-mcp completion bash >"$work/ov-mcp.bash" || fail "completion bash failed"
bash -n "$work/ov-mcp.bash" || fail "bash rejects the script"
source "$work/ov-mcp.bash" || fail "sourcing the script failed"
expect_eq "registration" "$(complete -p ov-mcp)" "complete -o default -F __ov_mcp_complete ov-mcp"

# complete_words <words...>: the candidates for the last word, as the function leaves them.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  __ov_mcp_complete
  printf '%s\n' "${COMPREPLY[@]}"
}

expect_eq "ov-mcp ins" "$(complete_words ov-mcp ins)" "install"
expect_eq "ov-mcp install cl" "$(complete_words ov-mcp install cl)" $'claude-desktop\nclaude\nclaude-code'
expect_eq "ov-mcp install --gl" "$(complete_words ov-mcp install --gl)" "--global"
expect_eq "ov-mcp agents --" "$(complete_words ov-mcp agents --)" $'--help\n--json'
expect_eq "ov-mcp serve --" "$(complete_words ov-mcp serve --)" $'--enable-writes\n--help\n--max-result-tokens\n--parallel\n--profile\n--rate-limit-wait\n--tools\n--toolsets'
expect_eq "ov-mcp <empty>" "$(complete_words ov-mcp '')" \
  $'agents\ncompletion\nhelp\ninstall\nlogin\nlogout\nprofiles\nserve\nstatus\ntoolsets\nuninstall\nversion'
# Toolset and tool names after the flags; bash splits "--toolsets=pe" into "--toolsets", "=" and
# "pe", and replaces only the part after the "=".
expect_eq "serve --toolsets pe" "$(complete_words ov-mcp serve --toolsets pe)" "people"
expect_eq "serve --toolsets=pe" "$(complete_words ov-mcp serve --toolsets = pe)" "people"
expect_eq "serve --toolsets=" "$(complete_words ov-mcp serve --toolsets =)" \
  $'all\napplications\nassets\naudit\ncontracts\npeople\nscim\nteams\nworkflows'
expect_eq "install --toolsets=people,te" "$(complete_words ov-mcp install cursor --toolsets = people,te)" "people,teams"
expect_eq "serve --tools=AuditLog" "$(complete_words ov-mcp serve --tools = AuditLog)" "AuditLogLogs"
expect_eq "ov-mcp completion <empty>" "$(complete_words ov-mcp completion '')" $'bash\nfish\npowershell\nzsh'
expect_eq "ov-mcp install cursor <empty>" "$(complete_words ov-mcp install cursor '')" ""
expect_eq "ov-mcp bogus <empty>" "$(complete_words ov-mcp bogus '')" ""
# The program is asked as it was typed, also by its path.
expect_eq "by path" "$(complete_words "$bin" install cod)" "codex"

finish
