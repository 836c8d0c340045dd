#!/usr/bin/env bash
# The zsh completion script, loaded into zsh both ways users load it. The completion system's
# display functions only work inside a completion widget, so _describe and _files are replaced
# by stand-ins that print what they were given.
source "$(dirname "$0")/lib.sh" "$1"
command -v zsh >/dev/null || { echo "zsh is not installed" >&2; exit 77; }

mkdir "$work/fpath"
ov-mcp completion zsh >"$work/fpath/_ov-mcp" || fail "completion zsh failed"
zsh -n "$work/fpath/_ov-mcp" || fail "zsh rejects the script"

cat >"$work/check.zsh" <<'ZSH'
_describe() { print -rl -- "${(@P)${@[-1]}}" }
_files() { print -r -- "<files>" }
ask() { words=("$@"); CURRENT=$#; _ov-mcp }
ask ov-mcp ins
ask ov-mcp install cl
ask ov-mcp serve --e
ask ov-mcp install --name ''
ask ov-mcp serve --toolsets=te
ask ov-mcp serve --tools PeopleGet,PeopleTeamT
ZSH
want=$'install:Install ov-mcp into a supported MCP client config
claude-desktop
claude
claude-code
--enable-writes:Expose write-capable POST, PUT, PATCH, and DELETE tools
<files>
--toolsets=teams:Teams, as a list and as a tree
PeopleGet,PeopleTeamTree:teams'

# Sourced after compinit.
got=$(zsh -f -c '
  autoload -Uz compinit && compinit -u -d "$1/zcompdump"
  source <(ov-mcp completion zsh) || exit 1
  [[ $_comps[ov-mcp] == _ov-mcp ]] || { print "not registered: $_comps[ov-mcp]"; exit 1 }
  source "$1/check.zsh"' zsh "$work" 2>&1)
expect_eq "sourced" "$got" "$want"

# Found by compinit as _ov-mcp in $fpath and autoloaded on first use.
got=$(zsh -f -c '
  fpath=("$1/fpath" $fpath)
  autoload -Uz compinit && compinit -u -d "$1/zcompdump2"
  [[ $_comps[ov-mcp] == _ov-mcp ]] || { print "not registered: $_comps[ov-mcp]"; exit 1 }
  source "$1/check.zsh"' zsh "$work" 2>&1)
expect_eq "autoloaded" "$got" "$want"

finish
