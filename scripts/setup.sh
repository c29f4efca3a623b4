#!/usr/bin/env bash
# Installs what the builds and tests need, once: the host toolchain pieces,
# mingw-w64 for the 32-bit Windows DLL, and 32-bit wine to run it.
# Safe to run again: it only installs what is missing.
set -euo pipefail

need=()
have() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = 'install ok installed' ]; }

# The host toolchain and libraries; libclang-rt for the fuzzer and the
# sanitizers; mingw-w64 with its zlib; llvm and lld for the MSVC-style import
# library and its link test; nlohmann/json for sramctl's --json; help2man to
# make sramctl's man page and man-db to render it in its test; pytest for
# the Python package; 32-bit wine; valgrind for the benchmark script's
# instruction counts.
for pkg in cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev googletest \
           libbenchmark-dev libcli11-dev libfmt-dev nlohmann-json3-dev zlib1g-dev pkg-config \
           bash-completion \
           g++-mingw-w64-i686 binutils-mingw-w64-i686 libz-mingw-w64-dev llvm lld help2man man-db \
           python3-pytest clang-format wine wine32:i386 valgrind; do
  have "$pkg" || need+=("$pkg")
done

if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  if ! grep -qx i386 <<<"$(dpkg --print-foreign-architectures)"; then
    $SUDO dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

# A wine prefix created by several processes at once breaks, so make it here.
export WINEDEBUG=-all
if command -v wineboot >/dev/null 2>&1; then
  prefix="${WINEPREFIX:-$HOME/.wine}"
  if [ ! -f "$prefix/system.reg" ]; then
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
  fi
fi
