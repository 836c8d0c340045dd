#!/usr/bin/env bash
# Makes the packages (scripts/package.sh, given the same flags) and checks them as a user
# would meet them:
#   scripts/check-package.sh [--build-dir DIR] [--windows]
# The Debian package, unpacked into a temporary root, runs `ov-mcp version`, puts its
# completions where bash-completion, zsh and fish look and its manual page where man looks,
# passes lintian without errors and resolves its dependencies with apt; the manual page
# renders without a warning; the .tar.gz holds the same files; when there is a Windows build,
# its zip holds ov-mcp.exe, the README and the licence, and its Claude Desktop bundle holds
# ov-mcp.exe and a manifest that the official mcpb tool (tests/mcpb, pinned) validates.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh check
start=$SECONDS
scripts/package.sh "$@"

failures=0
fail() {
  echo "check-package: $*" >&2
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

debs=(dist/*.deb)
((${#debs[@]} == 1)) || { echo "check-package: expected one .deb in dist/, found ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
pkgroot=$work/root
dpkg-deb -x "$deb" "$pkgroot"

got=$("$pkgroot/usr/bin/ov-mcp" version) || fail "the packaged ov-mcp version failed"
[ "$got" = "$version" ] || fail "the packaged ov-mcp says version \"$got\", the package $version"
[ "$(zcat "$pkgroot/usr/share/doc/ov-mcp/changelog.gz" | sed -n '1s/^ov-mcp (\([^)]*\)).*/\1/p')" = "$version" ] ||
  fail "packaging/changelog has no entry for $version on top"

# in_search_path <file in the package> <its folder as the tool names it> <the folders the tool
# searches, one a line>
in_search_path() {
  grep -qxF -- "$2" <<<"$3" || fail "$1: $2 is not among the folders searched:"$'\n'"$3"
  [ -s "$pkgroot/$1" ] || fail "$1 is missing or empty"
}
in_search_path usr/share/bash-completion/completions/ov-mcp /usr/share/bash-completion/completions \
  "$(pkg-config --variable=completionsdir bash-completion)"
in_search_path usr/share/zsh/vendor-completions/_ov-mcp /usr/share/zsh/vendor-completions \
  "$(zsh -fc 'print -rl -- $fpath')"
in_search_path usr/share/fish/vendor_completions.d/ov-mcp.fish /usr/share/fish/vendor_completions.d \
  "$(fish -c 'printf "%s\n" $fish_complete_path')"
in_search_path usr/share/man/man1/ov-mcp.1.gz /usr/share/man "$(manpath -g 2>/dev/null | tr : '\n')"
bash -n "$pkgroot/usr/share/bash-completion/completions/ov-mcp" || fail "bash rejects the completion file"
zsh -n "$pkgroot/usr/share/zsh/vendor-completions/_ov-mcp" || fail "zsh rejects the completion file"
fish --no-execute "$pkgroot/usr/share/fish/vendor_completions.d/ov-mcp.fish" || fail "fish rejects the completion file"

# man's own check, the one lintian makes: any warning fails.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$pkgroot/usr/share/man/man1/ov-mcp.1.gz" 2>&1 >/dev/null) || fail "man cannot render the page"
[ -z "$warnings" ] || fail "the manual page renders with warnings:"$'\n'"$warnings"
warnings=$(zcat "$pkgroot/usr/share/man/man1/ov-mcp.1.gz" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff cannot read the page"
[ -z "$warnings" ] || fail "groff warns about the manual page:"$'\n'"$warnings"

# Warnings and notes are shown; errors fail.
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian reports errors"
grep -v 'running with root privileges' "$work/lintian.log" >&2 || true
apt-get install --simulate --no-install-recommends "$root/$deb" >"$work/apt.log" 2>&1 ||
  { fail "apt cannot resolve the package's dependencies"; cat "$work/apt.log" >&2; }

# The .tar.gz holds the tree that the .deb installs under /usr.
tgz=(dist/*.tar.gz)
diff <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's:^\./usr/::' | sort) \
  <(tar -tzf "${tgz[0]}" | grep -v '/$' | cut -d/ -f2- | sort) >&2 ||
  fail "${tgz[0]} and $deb hold different files"

# check_bundle <.mcpb>: the manifest at the root beside the program, valid for the official
# tool, of the package's version.
check_bundle() {
  [ -f "$1" ] || { fail "there is a Windows build but no $1"; return; }
  [ "$(unzip -Z1 "$1" | sort | tr '\n' ' ')" = "manifest.json ov-mcp.exe " ] ||
    fail "$1 holds: $(unzip -Z1 "$1" | tr '\n' ' ')"
  unzip -q "$1" -d "$work/bundle"
  file "$work/bundle/ov-mcp.exe" | grep -q 'PE32+ executable (console) x86-64' ||
    fail "the bundle's ov-mcp.exe is not a 64-bit Windows console program"
  if [ ! -d tests/mcpb/node_modules ]; then
    (cd tests/mcpb && npm ci --no-audit --no-fund --loglevel=error) || { fail "npm ci in tests/mcpb"; return; }
  fi
  tests/mcpb/node_modules/.bin/mcpb validate "$work/bundle/manifest.json" >"$work/mcpb.log" 2>&1 ||
    { fail "mcpb validate rejects the bundle's manifest:"; cat "$work/mcpb.log" >&2; }
  [ "$(sed -n 's/^  "version": "\(.*\)",\?$/\1/p' "$work/bundle/manifest.json")" = "$version" ] ||
    fail "the bundle's manifest does not give version $version"
}
if [ -f build-windows/build.ninja ]; then
  zips=(dist/*-win64.zip)
  if [ -f "${zips[0]}" ]; then
    [ "$(unzip -Z1 "${zips[0]}" | grep -v '/$' | cut -d/ -f2- | sort | tr '\n' ' ')" = "LICENSE.txt README.md ov-mcp.exe " ] ||
      fail "${zips[0]} holds: $(unzip -Z1 "${zips[0]}" | tr '\n' ' ')"
    unzip -q "${zips[0]}" '*/ov-mcp.exe' -d "$work/zip"
    file "$work"/zip/*/ov-mcp.exe | grep -q 'PE32+ executable (console) x86-64' ||
      fail "the zip's ov-mcp.exe is not a 64-bit Windows console program"
  else
    fail "there is a Windows build but no Windows zip"
  fi
  check_bundle "${zips[0]%.zip}.mcpb"
fi

if ((failures)); then
  echo "check-package: $failures check(s) failed" >&2
  exit 1
fi
echo "check-package: $(cd dist && echo *) made and checked in $((SECONDS - start)) s"
