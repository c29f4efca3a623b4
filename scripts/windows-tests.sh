#!/usr/bin/env bash
# Builds razaziz.dll and its tests with mingw-w64 (build-win) and runs them
# under 32-bit wine. Extra arguments go to cmake at configure time.
set -euo pipefail
cd "$(dirname "$0")/.."

# The compilers, wine and a wine prefix made once, before ctest starts wine
# in parallel.
bash scripts/setup.sh
export WINEDEBUG=-all

echo "== build-win"
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
ninja -C build-win
ctest --test-dir build-win --output-on-failure -j "$(nproc)"
