#!/usr/bin/env bash
# Installs the Debian packages that a task needs, when they are missing:
#   scripts/setup.sh build     building the program (and configuring its tests)
#   scripts/setup.sh package   that, plus what scripts/package.sh needs
#   scripts/setup.sh check     that, plus what scripts/check-package.sh needs
#   scripts/setup.sh windows   the MinGW-w64 cross build and wine (scripts/windows-deps.sh)
#   scripts/setup.sh           everything: building, packaging, testing, fuzzing, formatting
# Safe to run again: it asks apt only when something is absent.
set -euo pipefail

build=(
  cmake ninja-build g++ pkg-config
  libcurl4-openssl-dev nlohmann-json3-dev libsecret-1-dev libcli11-dev libtomlplusplus-dev
  libgtest-dev libgmock-dev libcpp-httplib-dev
)
# dpkg-shlibdeps (dpkg-dev) computes the package's dependencies; CPack finds the ELF files
# to give it with file.
package=(dpkg-dev file)
# The package check asks each shell (and bash-completion) where it looks for completions.
check=(lintian man-db bash-completion zsh fish)
# The cross compiler, wine to run its tests, and what builds the Windows libcurl and GoogleTest.
windows=(
  g++-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev dpkg-dev cmake ninja-build
  libgtest-dev nlohmann-json3-dev libcli11-dev libtomlplusplus-dev
)
# ccache keeps compiled objects between runs (the build uses it when it is there).
everything=(
  dbus gnome-keyring libsecret-tools
  clang-19 libfuzzer-19-dev libclang-rt-19-dev clang-format ccache
)

case ${1:-all} in
  build) packages=("${build[@]}") ;;
  package) packages=("${build[@]}" "${package[@]}") ;;
  check) packages=("${build[@]}" "${package[@]}" "${check[@]}") ;;
  windows) packages=("${windows[@]}") ;;
  all)
    packages=("${build[@]}" "${package[@]}" "${check[@]}" "${everything[@]}" "${windows[@]}")
    # nodejs may come from another repository (with npm bundled); only ask Debian when absent.
    command -v node >/dev/null 2>&1 || packages+=(nodejs)
    command -v npm >/dev/null 2>&1 || packages+=(npm)
    ;;
  *)
    echo "usage: scripts/setup.sh [build|package|check|windows|all]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
