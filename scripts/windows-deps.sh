#!/usr/bin/env bash
# Builds the Windows (MinGW-w64) dependencies once into a cache outside the source tree and
# prints the prefix that holds them: libcurl (static, HTTP/HTTPS only, Schannel, zlib) from
# Debian's own curl source, GoogleTest from /usr/src/googletest, zlib from Debian's MinGW
# package (found by the toolchain file). A later run finds the stamp files and reuses what is there.
#   scripts/windows-deps.sh            -> prints the prefix
# OVMCP_WINDOWS_CACHE chooses the cache (default ~/.cache/ov-mcp-windows).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache=${OVMCP_WINDOWS_CACHE:-$HOME/.cache/ov-mcp-windows}
prefix=$cache/prefix
toolchain=$root/cmake/mingw-w64.cmake
mkdir -p "$cache" "$prefix"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

"$root/scripts/setup.sh" windows

# Unpacks a Debian source package into $cache/src-<name> and prints its folder. Source packages
# need a deb-src entry; one is written beside the image's binary entries when apt has none.
fetch_source() {
  if ! apt-get source --print-uris "$1" >/dev/null 2>&1; then
    $sudo tee /etc/apt/sources.list.d/ov-mcp-deb-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    $sudo apt-get update -qq
  fi
  rm -rf "$cache/src-$1"
  mkdir -p "$cache/src-$1"
  (cd "$cache/src-$1" && apt-get source -qq "$1" >/dev/null 2>&1)
  find "$cache/src-$1" -mindepth 1 -maxdepth 1 -type d | head -n1
}

# Header-only libraries: the same headers and CMake package files as on the build machine.
if [ ! -f "$prefix/.headers" ]; then
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$prefix/share/cmake/"
  touch "$prefix/.headers"
fi
# toml++ (header-only there too), checked on its own so that an older cache gains it.
if [ ! -f "$prefix/include/toml++/toml.h" ]; then
  cp -r /usr/include/toml++ "$prefix/include/"
fi

if [ ! -f "$prefix/.googletest" ]; then
  echo "windows-deps: building GoogleTest" >&2
  rm -rf "$cache/gtest-build"
  cmake -S /usr/src/googletest -B "$cache/gtest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$cache/gtest-build" >/dev/null
  cmake --install "$cache/gtest-build" >/dev/null
  rm -rf "$cache/gtest-build"
  touch "$prefix/.googletest"
fi

if [ ! -f "$prefix/.curl" ]; then
  echo "windows-deps: building libcurl from Debian's source (about 9 minutes the first time)" >&2
  src=$(fetch_source curl)
  cmake -S "$src" -B "$cache/curl-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DHTTP_ONLY=ON \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=ON \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
    -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF -DCURL_DISABLE_LDAP=ON \
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DENABLE_MANUAL=OFF >/dev/null
  cmake --build "$cache/curl-build" >/dev/null
  cmake --install "$cache/curl-build" >/dev/null
  basename "$src" >"$prefix/.curl"
  rm -rf "$cache/curl-build" "$cache/src-curl"
fi

# cpp-httplib for the tests' fake API: Debian compiles it into a shared library for Linux, so
# take the upstream single header from its source package and use it header-only.
if [ ! -f "$prefix/.httplib" ]; then
  src=$(fetch_source cpp-httplib)
  cp "$src/httplib.h" "$prefix/include/httplib.h"
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/cpp-httplib.pc" <<PC
prefix=$prefix
includedir=\${prefix}/include

Name: cpp-httplib
Description: A C++ HTTP server and client library (header-only)
Version: $(sed -n 's/^#define CPPHTTPLIB_VERSION "\(.*\)"/\1/p' "$src/httplib.h")
Cflags: -I\${includedir} -DCPPHTTPLIB_ZLIB_SUPPORT
Libs: -lws2_32
PC
  basename "$src" >"$prefix/.httplib"
  rm -rf "$cache/src-cpp-httplib"
fi
echo "$prefix"
