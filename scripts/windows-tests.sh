#!/usr/bin/env bash
# Builds razaziz.dll and its tests with mingw-w64 and runs them under wine of
# the same architecture:
#   windows-tests.sh [mingw|mingw64] [cmake arguments...]
# mingw (the default): 32-bit Windows, build-win, 32-bit wine; mingw64:
# 64-bit Windows, build-win64, 64-bit wine. Further arguments go to cmake at
# configure time. scripts/wine-run.sh makes each architecture's wine prefix
# once, before ctest starts wine in parallel. The cases through the
# reference kernel driver (label driver) are scripts/driver-tests.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=mingw
case ${1:-} in
  mingw | mingw64)
    preset=$1
    shift
    ;;
esac

bash scripts/setup.sh

echo "== $preset"
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" -- --quiet
bash scripts/ctest.sh "$preset" -LE driver
