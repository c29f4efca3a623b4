#!/usr/bin/env bash
# razaziz.dll through Windows' own device I/O path, with no import-table
# patching: the reference kernel driver rb24ram.sys of a Windows build (the
# build folder given, build-win by default, configured by its preset and
# built here where it is out of date) runs as a kernel
# service in a private wine prefix of the driver's width, and
#   (a) the library's suite built without the patch (razaziz_driver_tests:
#       the cases that need no control of the simulator only, the driver's
#       own cases, and the same request sequence against both drivers);
#   (b) sramctl.exe end to end: info, write, read, check, dump, restore,
#       verify, record;
#   (d) the driver's backing file, read from Linux after a mirrored and a
#       dual-bank write, holds each layout as docs/device-layout.md draws it.
# The downstream consumers' runs through the driver, (c), are part of
# scripts/downstream.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-win}" && pwd)
cmake --build "$build" --target razaziz_driver_tests sramctl rb24ram >/dev/null
# shellcheck source=scripts/driver-stand.sh
source "$root/scripts/driver-stand.sh"

fail() {
  echo "driver: $*" >&2
  exit 1
}

# GoogleTest's brief output without a line per skipped case: the failures,
# the totals and the number of skips.
brief() {
  tr -d '\r' | awk '/: Skipped$/ { skip = 1; next }
    skip { skip = 0; next }
    /^\[  SKIPPED \] [^0-9]/ { next }
    { sub(/, listed below:$/, "."); print }'
}

work=$(mktemp -d)
trap 'stand_down' EXIT
stand_up "$work" "$build/driver/rb24ram.sys"

echo "== driver (a): the library's suite through the driver"
# Room for the suite's largest device, 64 MiB. The power-loss sweep needs
# the simulator's power cuts. A passing case prints nothing; skipped cases
# are counted, not listed.
stand_start $((64 * 1024 * 1024))
stand_run "$build/tests/razaziz_driver_tests.exe" --gtest_brief=1 \
  --gtest_filter=-layouts/power_loss.* | brief
stand_stop

echo "== driver (b): sramctl.exe through the driver"
image=$work/device.img
stand_start $((1024 * 1024)) "$image"
sramctl=$build/tools/sramctl/sramctl.exe
cd "$work"
sramctl() { stand_run "$sramctl" "$@"; }
# Exit status 0, else the named step fails the run.
step() { # what, sramctl arguments
  local what=$1
  shift
  sramctl "$@" >/dev/null || fail "sramctl $what failed with status $?"
}
# The status of a run that is to fail, or 0.
status_of() { # sramctl arguments
  local status=0
  sramctl "$@" >/dev/null 2>&1 || status=$?
  echo "$status"
}
step info info
step check --mode mirror check
step write write 0x1000 --hex 00112233445566778899aabbccddeeff
sramctl read 0x1000 16 -o read.bin || fail "sramctl read failed"
[ "$(od -An -tx1 read.bin | tr -d ' \n')" = 00112233445566778899aabbccddeeff ] ||
  fail "read gave other bytes than the write stored"
status=$(status_of --mode mirror check)
[ "$status" = 1 ] || fail "check after a plain write: status $status, not 1 (damaged words)"
step dump dump dump.bin
cmp -s dump.bin "$image" || fail "the dump differs from the backing file"
step write write 0x2000 changed
status=$(status_of verify dump.bin)
[ "$status" = 1 ] || fail "verify of a changed device: status $status, not 1"
step restore restore dump.bin
step verify verify dump.bin
cmp -s dump.bin "$image" || fail "the backing file differs from the restored dump"
step "record write" record write 0x4000 256 --hex 0102030405
sramctl record read 0x4000 256 --raw >record.bin || fail "sramctl record read failed"
[ "$(od -An -tx1 record.bin | tr -d ' \n')" = 0102030405 ] || fail "record read gave other bytes"
echo "info, write, read, check, dump, restore, verify, record: passed"

echo "== driver (d): the layouts in the backing file, read from Linux"
# The device bytes of a range, as hex digits.
device_bytes() { # offset, length
  od -An -tx1 -j "$1" -N "$2" "$image" | tr -d ' \n'
}
# Mirrored: each word at logical o lies at device 2*o, twice.
step "mirrored write" --mode mirror write 0x100 --hex 0123456789ab
[ "$(device_bytes 0x200 12)" = 012301234567456789ab89ab ] ||
  fail "mirrored: device 0x200 holds $(device_bytes 0x200 12)"
# Dual-bank: bank A as mirrored, bank B half the device above it.
step "dual-bank write" --mode dual write 0x300 --hex fedcba98
for at in 0x600 $((0x600 + 512 * 1024)); do
  [ "$(device_bytes "$at" 8)" = fedcfedcba98ba98 ] ||
    fail "dual-bank: device $at holds $(device_bytes "$at" 8)"
done
echo "mirrored and dual-bank: each lies where docs/device-layout.md draws it"
stand_stop
