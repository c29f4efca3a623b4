#!/usr/bin/env bash
# Builds razaziz.dll and its tests with mingw-w64 (the mingw preset,
# build-win) and runs them under 32-bit wine. Extra arguments go to cmake at
# configure time.
set -euo pipefail
cd "$(dirname "$0")/.."

# The compilers, wine and a wine prefix made once, before ctest starts wine
# in parallel.
bash scripts/setup.sh
export WINEDEBUG=-all

echo "== mingw"
cmake --preset mingw "$@" >/dev/null
cmake --build --preset mingw
ctest --preset mingw
