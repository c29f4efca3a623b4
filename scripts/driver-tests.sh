#!/usr/bin/env bash
# razaziz.dll through Windows' own device I/O path, with no import-table
# patching: the ctest cases labelled driver of a Windows build (the build
# folder given, build-win by default, configured by its preset and built
# here where it is out of date; tests/driver/CMakeLists.txt lists them). A
# fixture starts the reference kernel driver's test build rb24ram_test.sys
# and the shipped rb24ram.sys as kernel services in a private wine prefix of
# the build's width, and the cases run, one at a time:
#   (a) the library's suite built without the patch (driver_suite: the
#       cases that need no control of the simulator only, the driver's own
#       cases, and the same request sequence against both drivers);
#   the driver's cases that need a service key or a driver of their own (the
#       shipped driver, a refusing or a short backing file, starts refused);
#   (b) sramctl.exe end to end (driver_sramctl_*): info, write, read, check,
#       dump, restore, verify, record;
#   (d) the driver's backing file, read from Linux after a mirrored and a
#       dual-bank write, holds each layout as docs/device-layout.md draws it
#       (driver_backing_file_*).
# The downstream consumers' runs through the driver, (c), are part of
# scripts/downstream.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-win}" && pwd)
cmake --build "$build" --target razaziz_driver_tests sramctl rb24ram rb24ram_test >/dev/null
echo "== driver: $build through the reference driver"
bash "$root/scripts/ctest.sh" "$build" -L driver
