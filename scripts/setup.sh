#!/usr/bin/env bash
# Installs what the builds and tests need, once: the host toolchain pieces,
# gcc's multilib with the i386 libraries for 32-bit Linux, mingw-w64 for the
# 32- and 64-bit Windows DLLs, and wine for both to run them.
# Safe to run again: it only installs what is missing. The wine prefixes are
# made by scripts/wine-run.sh on first use, one for each architecture.
set -euo pipefail

need=()
# Whether a package is installed. A name without an architecture means the
# machine's own, beside which the i386 one may stand (dpkg then tells a
# status for each), or an Architecture: all package, which has no other.
native=$(dpkg --print-architecture)
have() {
  local status
  status=$(dpkg-query -W -f='${Status}' "$1:$native" 2>/dev/null ||
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null) || return 1
  [ "$status" = 'install ok installed' ]
}

# The host toolchain and libraries; libclang-rt for the fuzzer and the
# sanitizers; mingw-w64 with its zlib; llvm and lld for the MSVC-style import
# library and its link test; nlohmann/json for sramctl's --json; help2man to
# make sramctl's man page and man-db to render it in its test; pytest for
# the Python package, python3-build and python3-installer (with setuptools
# and wheel) for its wheel; doxygen for the API reference; dpkg-dev (for
# dpkg-shlibdeps), file, lintian, unzip and gdb (which reads the -dbgsym
# packages' debug information) for the packages; 32- and 64-bit
# wine; valgrind for the benchmark script's instruction counts; cpp-httplib
# for sramctl serve, and chromium with its driver and Selenium for the
# inspector page's browser tests. The i386 build (the i386 preset) links
# Debian's i386 GoogleTest, fmt, zlib and cpp-httplib.
for pkg in cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev googletest \
           libbenchmark-dev libcli11-dev libfmt-dev nlohmann-json3-dev zlib1g-dev pkg-config \
           bash-completion \
           gcc-multilib g++-multilib libgtest-dev:i386 libfmt-dev:i386 zlib1g-dev:i386 \
           g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64 \
           binutils-mingw-w64-x86-64 libz-mingw-w64-dev llvm lld help2man man-db \
           python3-pytest python3-build python3-installer python3-setuptools python3-wheel \
           doxygen dpkg-dev file lintian unzip gdb clang-format wine wine32:i386 wine64 valgrind \
           libcpp-httplib-dev libcpp-httplib-dev:i386 chromium chromium-driver python3-selenium; do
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
