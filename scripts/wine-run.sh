#!/usr/bin/env bash
# Runs a Windows program under wine, quietly, for ctest, the build and the
# scripts:
#   wine-run.sh win32|win64 PROGRAM [ARGUMENTS...]
# Each architecture has a wine prefix of its own,
# ${RAZAZIZ_WINE_PREFIXES:-$HOME/.cache/razaziz-wine}/win32 and .../win64,
# made here on first use with that WINEARCH (with wine64 installed, a new
# prefix is 64-bit unless told otherwise), under a lock: a prefix made by
# several wine processes at once is broken.
set -euo pipefail
arch=${1:-}
case $arch in
  win32 | win64) shift ;;
  *)
    echo "usage: wine-run.sh win32|win64 PROGRAM [ARGUMENTS...]" >&2
    exit 2
    ;;
esac
export WINEDEBUG=-all WINEARCH=$arch
export WINEPREFIX=${RAZAZIZ_WINE_PREFIXES:-$HOME/.cache/razaziz-wine}/$arch
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot --init >/dev/null 2>&1 || true
      wineserver -w || true
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# The loader of the architecture itself, so that the program runs as this
# script's own process, which ctest's timeouts and CPU times reach: Debian's
# wine command starts a 64-bit program through start.exe, in a process of
# its own.
loader=wine
if [ "$arch" = win64 ]; then
  loader=$(command -v wine64 || echo /usr/lib/wine/wine64)
fi
exec "$loader" "$@"
