#!/usr/bin/env bash
# Exit status and streams of ov-mcp for good and bad command lines.
source "$(dirname "$0")/lib.sh" "$1"

root_help='Local MCP server for the Kestrova Varnetis API

Usage:
  ov-mcp [command]

Available Commands:
  agents      List where ov-mcp is registered with agents and whether each entry would start
  completion  Generate the autocompletion script for the specified shell
  help        Help about any command
  install     Install ov-mcp into a supported MCP client config
  login       Store Varnetis API client credentials in the OS keychain
  logout      Remove stored credentials from the OS keychain
  profiles    List the stored credential profiles
  serve       Run the stdio MCP server
  status      Verify credentials by minting a token and pinging the API
  toolsets    List the toolsets and tools that serve can expose, with their size
  uninstall   Remove ov-mcp from a supported MCP client config
  version     Print the version

Flags:
  -h, --help   help for ov-mcp

Use "ov-mcp [command] --help" for more information about a command.
'

# Help is output, not failure: stdout, status 0, nothing on stderr.
for args in "" "-h" "--help" "help" "''" "--" "-"; do
  eval "run $args"
  expect_eq "ov-mcp $args: status" "$rc" 0
  expect_eq "ov-mcp $args: stdout" "$out" "$root_help"
  expect_eq "ov-mcp $args: stderr" "$err" ""
done
for args in "install -h" "install --help" "help install" "doctor --help" "help status" "completion" \
            "completion bash -h" "help completion zsh" "version -h" "serve --help" "login -h" "logout -h" \
            "toolsets -h" "agents --help"; do
  eval "run $args"
  expect_eq "ov-mcp $args: status" "$rc" 0
  expect_eq "ov-mcp $args: stderr" "$err" ""
  [[ $out == *$'\nUsage:\n  ov-mcp '* ]] || fail "ov-mcp $args: no usage in $out"
done

run install --help
[[ $out == *'--agent'* ]] && fail "install help shows the hidden --agent flag"
# The column follows the longest flag, so only the order within the line is pinned.
[[ $out =~ '      --name string '\ +'Server name to register in the MCP client config (varnetis-NAME with --profile NAME) (default "varnetis")' ]] ||
  fail "install help lacks --name with its default: $out"
[[ $out == *$'Usage:\n  ov-mcp install [agent] [flags]\n'* ]] || fail "install usage line: $out"
run status --help
[[ $out == *$'Aliases:\n  status, doctor\n'* ]] || fail "status help lacks its alias: $out"

run version
expect_eq "version" "$rc:$out:$err" $'0:0.1.0\n:'
run version extra "" $'\xff' -- --x
expect_eq "version with extra arguments" "$rc:$out:$err" $'0:0.1.0\n:'

# Every failure: one message after "error: " on stderr, nothing on stdout, status 1.
long=$(head -c 100000 /dev/zero | tr '\0' a)
check_error() {
  local want=$1 what
  shift
  run "$@"
  printf -v what '%q ' "$@"
  what="ov-mcp ${what:0:80}"
  expect_eq "$what: status" "$rc" 1
  expect_eq "$what: stdout" "$out" ""
  expect_eq "$what: stderr" "$err" "error: $want"$'\n'
}
check_error 'unknown command "bogus" for "ov-mcp"' bogus
check_error $'unknown command "serv" for "ov-mcp"\n\nDid you mean this?\n\tserve\n' serv
check_error $'unknown command "stat" for "ov-mcp"\n\nDid you mean this?\n\tstatus\n' stat
check_error $'unknown command "lgout" for "ov-mcp"\n\nDid you mean this?\n\tlogout\n' lgout
check_error $'unknown command "serv" for "ov-mcp"\n\nDid you mean this?\n\tserve\n' help serv
check_error 'unknown command "\xff\xfe" for "ov-mcp"' $'\xff\xfe'
check_error "unknown command \"$long\" for \"ov-mcp\"" "$long"
check_error 'unknown flag: --bogus' serve --bogus
check_error 'unknown flag: --bogus' --bogus serve
check_error "unknown flag: --$long" serve "--$long"
check_error $'unknown flag: --\xff' version $'--\xff'
check_error "unknown shorthand flag: 'x' in -x" status -x
check_error 'bad flag syntax: ---x' version ---x
check_error 'flag needs an argument: --host' login --host
check_error 'flag needs an argument: --name' install --name
check_error 'invalid argument "maybe" for "--enable-writes" flag: expected true or false' serve --enable-writes=maybe
for n in 0 17 -1 x ''; do
  check_error "invalid argument \"$n\" for \"--parallel\" flag: want a whole number from 1 to 16" serve "--parallel=$n"
  check_error "invalid argument \"$n\" for \"--parallel\" flag: want a whole number from 1 to 16" install cursor "--parallel=$n"
done
for n in 499 1000001 x '' 1e3 +600 ' 600' 0x300 99999999999999999999999; do
  check_error "invalid argument \"$n\" for \"--max-result-tokens\" flag: want a whole number from 500 to 1000000" serve "--max-result-tokens=$n"
  check_error "invalid argument \"$n\" for \"--max-result-tokens\" flag: want a whole number from 500 to 1000000" install cursor "--max-result-tokens=$n"
done
for n in 0 61 x '' +5 ' 5' 1e1; do
  check_error "invalid argument \"$n\" for \"--rate-limit-wait\" flag: want a whole number from 1 to 60" serve "--rate-limit-wait=$n"
  check_error "invalid argument \"$n\" for \"--rate-limit-wait\" flag: want a whole number from 1 to 60" install cursor "--rate-limit-wait=$n"
done
check_error 'invalid argument "" for "--global" flag: expected true or false' install --global=
check_error 'accepts at most 1 arg(s), received 2' install cursor vscode
check_error 'accepts at most 0 arg(s), received 1' completion bash extra
check_error $'unknown command "fsh" for "ov-mcp completion"\n\nDid you mean this?\n\tbash\n\tfish\n\tzsh\n' completion fsh
# A bad choice of tools fails before serve reads anything, and before install writes anything.
toolsets='valid toolsets: all, applications, assets, audit, contracts, people, scim, teams, workflows'
check_error "unknown toolset \"peple\" in --toolsets; $toolsets"$'\n\nDid you mean this?\n\tpeople\n' serve --toolsets=peple
check_error "--toolsets \",\" names no toolset; $toolsets" serve --toolsets ,
check_error "--toolsets \"\" names no toolset; $toolsets" install cursor --toolsets=
check_error "flag needs an argument: --toolsets; valid values: all, applications, assets, audit, contracts, people, scim, teams, workflows" serve --toolsets
check_error '"AssetsDelete" in --tools is a write tool; add --enable-writes to expose it' serve --tools=AssetsDelete
check_error '"AssetsDelete" in --tools is a write tool; add --enable-writes to expose it' install codex --tools AssetsDelete
run serve --tools=assetslist
expect_eq "serve --tools=assetslist: status" "$rc" 1
[[ $err == 'error: unknown tool "assetslist" in --tools; valid tools: ApplicationsGet, '*$'\n\nDid you mean this?\n\tAssetsList\n\n' ]] ||
  fail "serve --tools=assetslist: $err"

run toolsets
expect_eq "toolsets: status" "$rc:$err" "0:"
[[ $out == *$'\nall           read: 25 tools, '*'; with writes: 37 tools, '* ]] || fail "toolsets: $out"
run toolsets --json
expect_eq "toolsets --json: status" "$rc:$err" "0:"
[[ $out == '{"toolsets":[{"bytes":{"read":'* ]] || fail "toolsets --json: $out"

finish
