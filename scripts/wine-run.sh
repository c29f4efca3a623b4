#!/usr/bin/env bash
# Runs a Windows program under wine, quietly, for ctest and the build.
# Creates the wine prefix first if it is missing, under a lock: a prefix
# created by several wine processes at once is broken.
set -euo pipefail
export WINEDEBUG=-all
prefix="${WINEPREFIX:-$HOME/.wine}"
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      wineboot --init >/dev/null 2>&1 || true
      wineserver -w || true
    fi
  ) 9>"$prefix.lock"
fi
exec wine "$@"
